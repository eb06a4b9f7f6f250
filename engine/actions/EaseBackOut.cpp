/*
 * Eases with a cubic that passes 1 and comes back to it.
 */
#include "engine/actions/EaseBackOut.h"

#include <cmath>

namespace sugar {

EaseBackOut* EaseBackOut::create(FiniteTimeAction* inner) {
    return createAutoreleased<EaseBackOut>(inner);
}

float EaseBackOut::ease(float t) const {
    const float s = 1.70158f;
    // Shifted to -1..0; an input of 0.5 gives about 1.088.
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}

} // namespace sugar
