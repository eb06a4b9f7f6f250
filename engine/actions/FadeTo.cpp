/*
 * Blends opacity in a straight line between two ends, the first taken at the start.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace sugar {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    setDuration(duration);
    to_ = opacity;
    return true;
}

uint8_t FadeTo::startOpacity(Node* target) const {
    return target->getOpacity();
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read here and not in init(), so changes made by earlier steps count.
    from_ = startOpacity(target);
}

void FadeTo::update(float t) {
    float v = from_ + (to_ - from_) * t;
    // Easings can overshoot: 0 to 255 at t = 1.1 gives 280.5, which would not fit the byte.
    v = v < 0 ? 0 : v > 255 ? 255 : v;
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

} // namespace sugar
