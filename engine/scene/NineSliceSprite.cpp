#include "engine/scene/NineSliceSprite.h"

#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

#include <algorithm>

namespace sugar {

NineSliceSprite* NineSliceSprite::create(const std::string& frameName, const Rect& insets) {
    return createAutoreleased<NineSliceSprite>(frameName, insets);
}

NineSliceSprite* NineSliceSprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& insets) {
    return createAutoreleased<NineSliceSprite>(frame, insets);
}

bool NineSliceSprite::init(const std::string& frameName, const Rect& insets) {
    // A missing frame is logged by the cache; the node stays, empty.
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!init(frame, insets)) return false;
    frameName_ = frameName;
    return true;
}

bool NineSliceSprite::init(SpriteFrame* frame, const Rect& insets) {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    insets_ = insets;
    setSpriteFrame(frame);
    setContentSize(getOriginalSize());
    return true;
}

void NineSliceSprite::describe(ValueMap& out) const {
    Node::describe(out);
    out["frame"] = frameName_;
}

void NineSliceSprite::setSpriteFrame(SpriteFrame* frame) {
    markDrawChanged();
    picture_ = TexturePicture::fromFrame(frame);
    frameName_ = frame ? frame->getName() : "";
    original_ = Size();
    trim_ = Rect();
    if (!frame) return;
    Size trimmed = frame->getRect().size;
    original_ = frame->getOriginalSize();
    if (original_.width <= 0 || original_.height <= 0) original_ = trimmed;
    // The offset moves the trimmed part's centre from the picture's, with y up.
    Vec2 offset = frame->getOffset();
    trim_ = Rect((original_.width - trimmed.width) / 2 + offset.x,
                 (original_.height - trimmed.height) / 2 - offset.y, trimmed.width, trimmed.height);
}

void NineSliceSprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (picture_.empty()) return;
    const float scale = SceneContext::current().view().contentScale;
    Size pic = original_;
    Size box = getContentSize();
    Rect centre = insets_;
    if (centre.size.width <= 0 || centre.size.height <= 0)
        centre = Rect(pic.width / 3, pic.height / 3, pic.width / 3, pic.height / 3);
    // Borders in points: left, right along x; top, bottom along y (picture space, y down).
    float left = std::clamp(centre.minX(), 0.0f, pic.width);
    float right = std::clamp(pic.width - centre.maxX(), 0.0f, pic.width - left);
    float top = std::clamp(centre.minY(), 0.0f, pic.height);
    float bottom = std::clamp(pic.height - centre.maxY(), 0.0f, pic.height - top);
    // Too small for the borders: shrink them in proportion.
    float sx = left + right > box.width && left + right > 0 ? box.width / (left + right) : 1;
    float sy = top + bottom > box.height && top + bottom > 0 ? box.height / (top + bottom) : 1;

    // Column edges in the picture (x) and in the node (x); rows likewise, the node's y up.
    float px[4] = {0, left, pic.width - right, pic.width};
    float nx[4] = {0, left * sx, box.width - right * sx, box.width};
    float py[4] = {0, top, pic.height - bottom, pic.height};
    float ny[4] = {box.height, box.height - top * sy, bottom * sy, 0};
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            // The cell of the picture, cut to what the frame stores, and the same share of
            // the node's cell.
            Rect cell(px[col], py[row], px[col + 1] - px[col], py[row + 1] - py[row]);
            float x0 = std::max(cell.minX(), trim_.minX()),
                  x1 = std::min(cell.maxX(), trim_.maxX());
            float y0 = std::max(cell.minY(), trim_.minY()),
                  y1 = std::min(cell.maxY(), trim_.maxY());
            if (x1 <= x0 || y1 <= y0) continue;
            float cw = nx[col + 1] - nx[col], ch = ny[row] - ny[row + 1];
            float u0 = (x0 - cell.minX()) / cell.size.width,
                  u1 = (x1 - cell.minX()) / cell.size.width;
            float v0 = (y0 - cell.minY()) / cell.size.height,
                  v1 = (y1 - cell.minY()) / cell.size.height;
            Rect local(nx[col] + u0 * cw, ny[row] - v1 * ch, (u1 - u0) * cw, (v1 - v0) * ch);
            Rect part((x0 - trim_.minX()) * scale, (y0 - trim_.minY()) * scale, (x1 - x0) * scale,
                      (y1 - y0) * scale);
            picture_.draw(renderer, world, local, part, color);
        }
}

} // namespace sugar
