/*
 * Turns a sprite frame or a texture rectangle into a quad in node space with its texture
 * coordinates, and draws it. Every change of picture ends in the private setTextureRect, which
 * converts pixels to points, sets the content size and calls updateQuad; the flip setters call
 * updateQuad directly. draw reads only the stored results, so a change to the texture, rectangle
 * or flips shows properly only after updateQuad has run.
 */
#include "engine/scene/Sprite.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

#include <utility>

namespace sugar {

Sprite* Sprite::create() {
    return createAutoreleased<Sprite>();
}

Sprite* Sprite::create(const std::string& name) {
    return createAutoreleased<Sprite>(name);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased<Sprite>(frame);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    s->setTexture(texture);
    return s;
}

bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

// Returns true even when the name is not found, leaving a sprite without a texture, which draw
// skips.
bool Sprite::init(const std::string& name) {
    init();
    frameName_ = name; // kept even when missing, so a dump shows what was asked for
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        setSpriteFrame(frame);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    init();
    if (frame)
        setSpriteFrame(frame);
    else
        SUGAR_LOGE("Sprite: created with a null sprite frame");
    return true;
}

void Sprite::describe(ValueMap& out) const {
    out["frame"] = frameName_;
}

// A null frame leaves the present picture in place, unlike setTexture, where null empties the
// sprite.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        SUGAR_LOGE("Sprite: setSpriteFrame with a null frame (kept \"%s\")", frameName_.c_str());
        return;
    }
    frame_ = frame;
    frameName_ = frame->getName();
    texture_ = frame->getTexture();
    setTextureRect(frame->getRectInPixels(), frame->isRotated(), frame->getOffsetInPixels(),
                   frame->getOriginalSizeInPixels());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    // With the frame dropped, isFrameDisplayed no longer matches the frame shown before.
    frame_ = nullptr;
    texture_ = texture;
    frameName_ = texture ? texture->getPath() : "";
    Size px = texture ? texture->getContentSizeInPixels() : Size();
    setTextureRect(Rect(Vec2(), px), false, Vec2(), px);
}

// Keeps the texture but drops any turn and trimming. At a scale of 2, a rectangle of 10 x 20
// points selects 20 x 40 pixels.
void Sprite::setTextureRect(const Rect& rectInPoints) {
    float s = SceneContext::current().view().contentScale;
    Rect px(rectInPoints.origin * s, rectInPoints.size * s);
    setTextureRect(px, false, Vec2(), px.size);
}

// Both units are kept: pixels for the texture coordinates, points for the quad. texture_ must be
// set before this call, as updateQuad divides by its size.
void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                            const Size& originalSizeInPixels) {
    float s = SceneContext::current().view().contentScale;
    rectPixels_ = rectInPixels;
    rect_ = Rect(rectInPixels.origin / s, rectInPixels.size * (1 / s));
    rotated_ = rotated;
    offset_ = offsetInPixels / s;
    setContentSize(originalSizeInPixels * (1 / s));
    updateQuad();
}

void Sprite::setFlipX(bool flip) {
    flipX_ = flip;
    updateQuad();
}

void Sprite::setFlipY(bool flip) {
    flipY_ = flip;
    updateQuad();
}

void Sprite::updateQuad() {
    markDrawChanged();
    const Size& size = getContentSize();
    // The trimmed rectangle sits at the centre of the untrimmed one, moved by the offset.
    quadMin_ = Vec2((size.width - rect_.size.width) / 2 + offset_.x,
                    (size.height - rect_.size.height) / 2 + offset_.y);
    // For example, a 30 x 20 rectangle trimmed from 40 x 40 with an offset of (2, 3) starts at (5
    // + 2, 10 + 3) = (7, 13) and ends at (37, 33).
    quadMax_ = quadMin_ + Vec2(rect_.size.width, rect_.size.height);
    // Reset first, so that an empty sprite or a turned frame does not keep the flag of an earlier
    // picture.
    wholeTexture_ = false;
    if (!texture_) return;
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    float x0 = rectPixels_.minX() / tw, y0 = rectPixels_.minY() / th;
    float l, r, t, b; // the texture coordinates of the upright picture's edges
    if (!rotated_) {
        l = x0;
        r = (rectPixels_.minX() + rectPixels_.size.width) / tw;
        t = y0;
        b = (rectPixels_.minY() + rectPixels_.size.height) / th;
        if (flipX_) std::swap(l, r);
        if (flipY_) std::swap(t, b);
        uv_[0] = {l, b};
        uv_[1] = {r, b};
        uv_[2] = {l, t};
        uv_[3] = {r, t};
        // A flip makes this false, since l or t is then 1, so draw passes the swapped coordinates.
        wholeTexture_ = l == 0 && t == 0 && r == 1 && b == 1;
        return;
    }
    // Stored a quarter turn clockwise: the picture's top-left is the stored region's
    // top-right, its bottom-left the region's top-left.
    float x1 = (rectPixels_.minX() + rectPixels_.size.height) / tw;
    // Width and height trade places in the texture: a 30 x 50 frame at (10, 20) in a 100 x 100
    // texture spans x 0.1 to 0.6 and y 0.2 to 0.5, which puts the picture's top left at (0.6,
    // 0.2).
    float y1 = (rectPixels_.minY() + rectPixels_.size.width) / th;
    Vec2 tl{x1, y0}, tr{x1, y1}, bl{x0, y0}, br{x0, y1};
    // The swaps act on the corners of the upright picture, so a turned frame flips along the axis
    // seen on screen, not the one in the sheet.
    if (flipX_) {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (flipY_) {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    uv_[0] = bl;
    uv_[1] = br;
    uv_[2] = tl;
    uv_[3] = tr;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || getDisplayedOpacity() == 0) return;
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    if (!rotated_) {
        renderer.drawRect(texture_, world, quadMin_, quadMax_, color,
                          wholeTexture_ ? nullptr : uv_);
        return;
    }
    Vertex q[4] = {{world.apply(quadMin_), color, uv_[0]},
                   {world.apply(Vec2(quadMax_.x, quadMin_.y)), color, uv_[1]},
                   {world.apply(Vec2(quadMin_.x, quadMax_.y)), color, uv_[2]},
                   {world.apply(quadMax_), color, uv_[3]}};
    // SDL's software renderer turns a rectangle of two triangles into a plain copy and gets
    // turned texture coordinates wrong there (the picture comes out mirrored along its
    // diagonal). A fan around the centre keeps a turned frame on the triangle path.
    Vec2 centre = (quadMin_ + quadMax_) * 0.5f;
    // The centre's texture coordinate is the mean of two opposite corners, so the four triangles
    // together show the same picture as the plain quad.
    Vertex fan[5] = {
        q[0], q[1], q[2], q[3], {world.apply(centre), color, (uv_[0] + uv_[3]) * 0.5f}};
    // Each triple joins one edge to the centre, vertex 4, going round bottom, right, top and left.
    static const int kFan[12] = {0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0, 4};
    renderer.drawTriangles(texture_, fan, 5, kFan, 12);
}

} // namespace sugar
