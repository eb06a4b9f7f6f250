// Where the game's view goes in a frame of any shape. The design width is always shown whole;
// the visible height in points follows the frame's shape between two limits, and a frame that
// is wider or taller than those allow shows the view centred in it, as large as fits, with the
// rest of the frame left for a backdrop. The window and the browser hosts both place their
// view through this one function.
#pragma once

#include "engine/base/Geometry.h"

namespace sugar {

struct ViewPlacement {
    // The view's rectangle in frame pixels (origin top left, y down), on whole pixels.
    Rect area;
    // Frame pixels per design point.
    float scale = 1;
    // The visible size in design points (width = the design width).
    Size visible;
    // Whether the view leaves part of the frame uncovered.
    bool letterboxed() const;
};

// The visible height limits in design points; 0 leaves that side open. Equal limits fix the
// visible height (a window that keeps its view's shape while it is resized).
struct ViewHeightLimits {
    float lowest = 0;
    float highest = 0;
};

// The placement of a design width `designWidth` in a frame of `frame` pixels. A frame without
// pixels gives an empty area.
ViewPlacement placeView(const Size& frame, float designWidth, const ViewHeightLimits& limits);

// The first window's size for a view of `design` points on a display whose usable area (less
// panels and docks) is `usable`: the largest scale in half steps that fits (1, 1.5, 2, ...),
// or the exact fit when even half a pixel a point is too large.
Size fitWindow(const Size& usable, const Size& design);

} // namespace sugar
