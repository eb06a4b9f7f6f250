/*
 * Eases with a cubic that dips below 0 before rising to 1.
 */
#include "engine/actions/EaseBackIn.h"

#include <cmath>

namespace sugar {

EaseBackIn* EaseBackIn::create(FiniteTimeAction* inner) {
    return createAutoreleased<EaseBackIn>(inner);
}

float EaseBackIn::ease(float t) const {
    const float s = 1.70158f;
    // t = 0.5 gives about -0.088.
    return t * t * ((s + 1) * t - s);
}

} // namespace sugar
