#include "engine/platform/ViewPlacement.h"

#include <algorithm>
#include <cmath>

namespace sugar {

bool ViewPlacement::letterboxed() const {
    return area.origin.x > 0 || area.origin.y > 0;
}

ViewPlacement placeView(const Size& frame, float designWidth, const ViewHeightLimits& limits) {
    ViewPlacement out;
    if (frame.width <= 0 || frame.height <= 0 || designWidth <= 0) return out;
    float height = frame.height * designWidth / frame.width; // the whole frame, width fitted
    if (limits.highest > 0) height = std::min(height, limits.highest);
    if (limits.lowest > 0) height = std::max(height, limits.lowest);
    out.visible = Size(designWidth, height);
    const float fitted = std::min(frame.width / designWidth, frame.height / height);
    // Whole pixels, so the edge of the view never falls inside a pixel; where the view fills
    // the frame's width or height it does so exactly.
    const float w = std::min(frame.width, std::round(designWidth * fitted));
    const float h = std::min(frame.height, std::round(height * fitted));
    out.area = Rect(std::floor((frame.width - w) / 2), std::floor((frame.height - h) / 2), w, h);
    out.scale = w / designWidth;
    return out;
}

Size fitWindow(const Size& usable, const Size& design) {
    if (usable.width <= 0 || usable.height <= 0 || design.width <= 0 || design.height <= 0)
        return design;
    const float fits = std::min(usable.width / design.width, usable.height / design.height);
    // Half steps keep the art's edges on whole pixels at 1x and 2x and close to them between.
    const float halves = std::floor(fits * 2) / 2;
    const float scale = halves >= 0.5f ? halves : fits;
    return Size(std::floor(design.width * scale), std::floor(design.height * scale));
}

} // namespace sugar
