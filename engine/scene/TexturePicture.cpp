/*
 * Turns a region of a texture into textured quads. Both draw methods build four vertices in the
 * same corner order and take their texture coordinates from uvAt(), the one place that deals with
 * rotated storage, so callers think only in upright pixels.
 */
#include "engine/scene/TexturePicture.h"

#include "engine/backend/Renderer.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"

namespace sugar {

TexturePicture::TexturePicture(Texture2D* texture, const Rect& regionPixels, bool rotated)
    : texture_(texture), region_(regionPixels), rotated_(rotated) {}

TexturePicture::TexturePicture(Texture2D* texture) : texture_(texture) {
    // A null texture leaves an empty region, and the draw methods then do nothing.
    if (texture) region_ = Rect(Vec2(), texture->getContentSizeInPixels());
}

TexturePicture TexturePicture::fromFrame(SpriteFrame* frame) {
    if (!frame) return {};
    return TexturePicture(frame->getTexture(), frame->getRectInPixels(), frame->isRotated());
}

Size TexturePicture::sizeInPoints() const {
    return region_.size * (1.0f / SceneContext::current().view().contentScale);
}

// Needs a texture, which both draw methods check first. For a rotated region at (10, 20) of
// upright size 30 x 40, the upright corner (0, 0) is read at (50, 20) and (30, 40) at (10, 50),
// before the division by the texture size.
Vec2 TexturePicture::uvAt(float x, float y) const {
    float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    if (!rotated_) return {(region_.minX() + x) / tw, (region_.minY() + y) / th};
    // Turned a quarter clockwise: the picture's point (x, y) is stored at (height - y, x).
    return {(region_.minX() + region_.size.height - y) / tw, (region_.minY() + x) / th};
}

void TexturePicture::draw(Renderer& renderer, const AffineTransform& world, const Rect& local,
                          const Rect& part, const Color4B& color) const {
    // Nothing visible would come of a missing texture, zero alpha or an empty rectangle, so no
    // quad is sent.
    if (!texture_ || color.a == 0 || local.size.width <= 0 || local.size.height <= 0) return;
    // Bottom-left, bottom-right, top-left, top-right; the part's top is at its min y.
    Vertex q[4] = {
        {world.apply(Vec2(local.minX(), local.minY())), color, uvAt(part.minX(), part.maxY())},
        {world.apply(Vec2(local.maxX(), local.minY())), color, uvAt(part.maxX(), part.maxY())},
        {world.apply(Vec2(local.minX(), local.maxY())), color, uvAt(part.minX(), part.minY())},
        {world.apply(Vec2(local.maxX(), local.maxY())), color, uvAt(part.maxX(), part.minY())},
    };
    renderer.drawQuad(texture_, q);
}

void TexturePicture::drawCorners(Renderer& renderer, const Vec2 worldCorners[4],
                                 const Color4B& color) const {
    if (!texture_ || color.a == 0) return;
    // The upright size serves rotated regions too, since uvAt() does the turning.
    float w = region_.size.width, h = region_.size.height;
    Vertex q[4] = {
        {worldCorners[0], color, uvAt(0, h)},
        {worldCorners[1], color, uvAt(w, h)},
        {worldCorners[2], color, uvAt(0, 0)},
        {worldCorners[3], color, uvAt(w, 0)},
    };
    renderer.drawQuad(texture_, q);
}

} // namespace sugar
