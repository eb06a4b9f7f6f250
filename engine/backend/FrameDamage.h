// Which pixels of a kept frame must be drawn again: the draws of the last frame and of this one,
// each a summary (a hash of everything that decides its pixels, and the pixel box it covers),
// are matched in order; every draw without a partner marks its box, where it was or where it
// is now. A pixel outside every marked box is covered by the same draws in the same order in
// both frames, so it comes out the same.
//
// `DrawSummary`: hash and pixel box of one draw. `frameDamage`: the boxes to draw again, merged
// into a few rectangles (one rectangle of the whole screen when most of it changed).
#pragma once

#include <cstdint>
#include <vector>

namespace sugar {

// A box of whole pixels, x and y from the top left; empty when w or h is 0.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    long area() const { return empty() ? 0 : long(w) * h; }
    PixelRect intersect(const PixelRect& o) const;
    PixelRect unite(const PixelRect& o) const;
    bool intersects(const PixelRect& o) const { return !intersect(o).empty(); }
    bool operator==(const PixelRect& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h;
    }
};

struct DrawSummary {
    uint64_t hash = 0;
    PixelRect bounds;
};

// The rectangles of `screen` to draw again when `before` was drawn last and `after` is drawn
// now. Empty when both frames draw the same.
std::vector<PixelRect> frameDamage(const std::vector<DrawSummary>& before,
                                   const std::vector<DrawSummary>& after, const PixelRect& screen);

// Folds overlapping or nearly touching rectangles together, and the lot into one rectangle of
// the whole screen when they cover most of it (drawing the screen at once then costs less).
std::vector<PixelRect> mergeDamage(std::vector<PixelRect> rects, const PixelRect& screen);

} // namespace sugar
