// A rectangle of a texture that a sprite shows: a frame of a sprite sheet or a whole image.
// Rectangles and offsets are kept in texture pixels; the point forms divide by the content
// scale factor.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace sugar {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The rectangle `rect` of the texture (pixels, origin top left). A rotated frame is stored
    // turned a quarter clockwise in the texture (its stored region is rect.h wide, rect.w high).
    // `offset` moves the trimmed rectangle from the centre of the untrimmed `originalSize`.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated,
                               const Vec2& offset, const Size& originalSize);
    // The rectangle of the texture, not rotated or trimmed.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
              const Size& originalSize);

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offset_; }
    const Size& getOriginalSizeInPixels() const { return originalSize_; }
    // The same in points.
    Rect getRect() const;
    Vec2 getOffset() const;
    Size getOriginalSize() const;
    // The name it was registered under (the frame name or the image file name).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

} // namespace sugar
