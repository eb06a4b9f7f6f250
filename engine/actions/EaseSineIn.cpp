/*
 * Eases with one minus a cosine over a quarter turn.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>

namespace sugar {

EaseSineIn* EaseSineIn::create(FiniteTimeAction* inner) {
    return createAutoreleased<EaseSineIn>(inner);
}

float EaseSineIn::ease(float t) const {
    // t = 0.5 gives about 0.293.
    return 1.0f - std::cos(t * 1.57079632679f);
}

} // namespace sugar
