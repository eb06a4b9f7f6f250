/*
 * Holds a texture rectangle and its trimming in pixels and converts them to points on request. The
 * content scale is read at each call, so the point values follow its present setting.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/Texture2D.h"

namespace sugar {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated,
                                 const Vec2& offset, const Size& originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

// Fails only without a texture. The rectangle is taken as given, so keeping it inside the texture
// is up to the caller.
bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) {
        SUGAR_LOGE("SpriteFrame: no texture");
        return false;
    }
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

// At a content scale of 2, a 100 x 60 pixel rectangle is 50 x 30 points.
Rect SpriteFrame::getRect() const {
    float s = SceneContext::current().view().contentScale;
    return Rect(rect_.origin / s, rect_.size * (1 / s));
}

Vec2 SpriteFrame::getOffset() const {
    return offset_ / SceneContext::current().view().contentScale;
}

Size SpriteFrame::getOriginalSize() const {
    return originalSize_ * (1 / SceneContext::current().view().contentScale);
}

} // namespace sugar
