// Plays a frame animation on a sprite: each frame shows for the animation's delay, the last one
// stays at the end (or the sprite's earlier frame comes back, if the animation says so).
// On a node that is not a sprite it logs once and only takes its time.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // Plays the animation (held); null gives null and a logged error.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return animation_; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr; // the target when it is a sprite
    RefPtr<SpriteFrame> original_;
    int shown_ = -1; // index of the frame shown, -1 before the first
};

} // namespace sugar
