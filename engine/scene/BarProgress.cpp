/*
 * Draws a cut-out part of a sprite's picture in the node's own space. The setters store the state
 * and mark the drawing changed; getShownRect turns percentage, midpoint and change rate into a
 * rectangle, and draw cuts that to where the picture lies and maps the rest back to picture
 * pixels. The sprite only lends its frame or texture and is never drawn itself.
 */
#include "engine/scene/BarProgress.h"

#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TexturePicture.h"

#include <algorithm>
#include <cmath>

namespace sugar {

BarProgress* BarProgress::create(Sprite* sprite) {
    return createAutoreleased<BarProgress>(sprite);
}

BarProgress* BarProgress::create(const std::string& frameName) {
    Sprite* sprite = Sprite::create(frameName); // logs a missing name and stays empty
    return create(sprite ? sprite : Sprite::create());
}

bool BarProgress::init(Sprite* sprite) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return true;
}

void BarProgress::describe(ValueMap& out) const {
    Node::describe(out);
    out["frame"] = sprite_ ? sprite_->getFrameName() : "";
    out["percentage"] = static_cast<double>(percentage_);
}

void BarProgress::setSprite(Sprite* sprite) {
    markDrawChanged();
    sprite_ = sprite;
    // The size is taken over here only; a sprite that changes size later needs another setSprite
    // to pass it on.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void BarProgress::setPercentage(float percent) {
    markDrawChanged();
    // clamp would let NaN through, since every comparison with it is false, so it becomes 0 first.
    percentage_ = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
}

void BarProgress::setMidpoint(const Vec2& midpoint) {
    markDrawChanged();
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void BarProgress::setBarChangeRate(const Vec2& rate) {
    markDrawChanged();
    rate_ = Vec2(std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f));
}

Rect BarProgress::getShownRect() const {
    Size size = getContentSize();
    float p = percentage_ / 100;
    // The share of each axis shown: whole along an axis that does not change.
    float fx = 1 - rate_.x + rate_.x * p, fy = 1 - rate_.y + rate_.y * p;
    // The hidden share is split around the midpoint. With rate 1, midpoint 0.5 and 25 percent, fx
    // is 0.25 and x is 0.375, so the middle quarter shows.
    float x = midpoint_.x * (1 - fx), y = midpoint_.y * (1 - fy);
    return Rect(x * size.width, y * size.height, fx * size.width, fy * size.height);
}

void BarProgress::draw(Renderer& renderer, const AffineTransform& world) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Rect shown = getShownRect();
    if (shown.size.width <= 0 || shown.size.height <= 0) return;

    // Where the (possibly trimmed) picture lies in the node, and what it is.
    TexturePicture picture;
    Rect quad;
    if (SpriteFrame* frame = sprite_->getSpriteFrame()) {
        picture = TexturePicture::fromFrame(frame);
        Size trimmed = frame->getRect().size, original = frame->getOriginalSize();
        Vec2 offset = frame->getOffset();
        // The trimmed picture sits centred in the original size, moved by the offset: 60 wide in
        // 100 with offset 5 starts at 20 + 5 = 25.
        quad =
            Rect((original.width - trimmed.width) / 2 + offset.x,
                 (original.height - trimmed.height) / 2 + offset.y, trimmed.width, trimmed.height);
        Size box = getContentSize();
        // Frame measures are in the original size, so a node of another size scales them; the zero
        // tests guard the divisions.
        if (original.width > 0 && original.height > 0 && box != original) {
            float sx = box.width / original.width, sy = box.height / original.height;
            quad = Rect(quad.minX() * sx, quad.minY() * sy, quad.size.width * sx,
                        quad.size.height * sy);
        }
    } else {
        picture = TexturePicture(sprite_->getTexture());
        quad = Rect(Vec2(), getContentSize());
    }
    float x0 = std::max(shown.minX(), quad.minX()), x1 = std::min(shown.maxX(), quad.maxX());
    float y0 = std::max(shown.minY(), quad.minY()), y1 = std::min(shown.maxY(), quad.maxY());
    // The shown part may fall wholly in the trimmed margin. Past this test the quad has a width
    // and height above 0, which the divisions below need.
    if (x1 <= x0 || y1 <= y0) return;

    // The same share of the picture, in its pixels (origin top left, y down).
    Size px = picture.sizeInPixels();
    float u0 = (x0 - quad.minX()) / quad.size.width, u1 = (x1 - quad.minX()) / quad.size.width;
    // The node's y runs up and the picture's down, so the upper edge y1 gives v0. For a quad of
    // height 40 from 0 and y from 0 to 10, v runs from 0.75 to 1.
    float v0 = (quad.maxY() - y1) / quad.size.height, v1 = (quad.maxY() - y0) / quad.size.height;
    Rect part(u0 * px.width, v0 * px.height, (u1 - u0) * px.width, (v1 - v0) * px.height);
    const Color3B& c = getDisplayedColor();
    picture.draw(renderer, world, Rect(x0, y0, x1 - x0, y1 - y0), part,
                 {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace sugar
