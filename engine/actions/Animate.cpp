/*
 * Turns progress into a frame index and touches the sprite only when that index changes.
 * startWithTarget() remembers the sprite and the frame it had, which stop() may put back. On
 * another kind of node sprite_ is null, so update() returns at once while the time still runs.
 */
#include "engine/actions/Animate.h"

#include "engine/actions/Animation.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>
#include <cmath>

namespace sugar {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        SUGAR_LOGE("Animate: no animation to play");
        return false;
    }
    animation_ = animation;
    setDuration(animation->getDuration());
    return true;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) SUGAR_LOGE("Animate: the node it runs on is a %s, not a sprite", target->kind());
    original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
    // Matches no index, so the first update after a start sets its frame.
    shown_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    int count = static_cast<int>(frames.size());
    // The end is handled apart: there the loop fraction would wrap to 0 and show the first frame.
    int index = count - 1;
    if (t < 1.0f) {
        // Within the current loop; the small slack keeps float frame sums from showing a frame
        // one tick late at its exact start.
        double loops = double(t) * animation_->getLoops();
        // With 4 frames and 2 loops, t = 0.625 gives loops 1.25, within 0.25 and index 1.
        double within = loops - std::floor(loops);
        index = std::clamp(static_cast<int>(within * count + 1e-4), 0, count - 1);
    }
    if (index == shown_) return;
    shown_ = index;
    sprite_->setSpriteFrame(frames[index].get());
}

void Animate::stop() {
    // Tested before the base stop; original_ is null if the sprite had no frame.
    if (!isStopped() && sprite_ && animation_->getRestoreOriginalFrame() && original_)
        sprite_->setSpriteFrame(original_.get());
    original_ = nullptr;
    ActionInterval::stop();
}

} // namespace sugar
