// A picture shown in part, as a bar that fills: gauges, score bars, loading bars.
//
// The percentage (0..100, clamped) says how much shows. The change rate says which axes the
// bar grows along ((1, 0) horizontal, (0, 1) vertical, 0 on an axis shows it whole); the
// midpoint is where the growth starts, as a fraction of the picture ((0, 0.5) fills from the
// left, (0.5, 0) from the bottom, (1, 0.5) from the right). The node's size is the sprite's.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace sugar {

class BarProgress : public Node {
public:
    // Shows the sprite (its frame or texture); the sprite is kept, not added as a child.
    static BarProgress* create(Sprite* sprite);
    // The sprite frame or image of that name; a missing one logs it and shows nothing.
    static BarProgress* create(const std::string& frameName);
    bool init(Sprite* sprite);

    const char* kind() const override { return "BarProgress"; }
    // Adds "frame" and "percentage".
    void describe(ValueMap& out) const override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return rate_; }
    // The part of the node shown now, in its own space.
    Rect getShownRect() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

} // namespace sugar
