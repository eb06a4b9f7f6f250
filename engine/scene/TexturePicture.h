// Where a picture lies in a texture (a sprite frame, an atlas cell, a whole image) and how to
// draw any part of it stretched over any rectangle of a node. Labels, nine-slices, the bar
// progress and particles draw through it, so rotated sheet frames work everywhere alike.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

namespace sugar {

class Renderer;
class SpriteFrame;

class TexturePicture {
public:
    TexturePicture() = default;
    // The region (texture pixels, origin top left) holding the upright picture; a rotated
    // region holds it turned a quarter clockwise (region.w x region.h is then the upright
    // picture's size, stored region.h wide and region.w high).
    TexturePicture(Texture2D* texture, const Rect& regionPixels, bool rotated);
    // The whole texture.
    explicit TexturePicture(Texture2D* texture);
    // The (trimmed) rectangle of a sprite frame.
    static TexturePicture fromFrame(SpriteFrame* frame);

    bool empty() const { return !texture_; }
    Texture2D* texture() const { return texture_; }
    // The upright picture's size in pixels and in points.
    Size sizeInPixels() const { return region_.size; }
    Size sizeInPoints() const;

    // Draws the part `part` of the picture (upright pixels, origin top left) over the node
    // rectangle `local` (points, y up) through the node-to-world transform.
    void draw(Renderer& renderer, const AffineTransform& world, const Rect& local, const Rect& part,
              const Color4B& color) const;

    // Draws the whole picture over a quad given by its world corners (bottom-left,
    // bottom-right, top-left, top-right of the upright picture).
    void drawCorners(Renderer& renderer, const Vec2 worldCorners[4], const Color4B& color) const;

private:
    // Texture coordinates of an upright picture point (pixels, origin top left).
    Vec2 uvAt(float x, float y) const;

    RefPtr<Texture2D> texture_;
    Rect region_;
    bool rotated_ = false;
};

} // namespace sugar
