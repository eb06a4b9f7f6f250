/*
 * Eases with a sine over a quarter turn.
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>

namespace sugar {

EaseSineOut* EaseSineOut::create(FiniteTimeAction* inner) {
    return createAutoreleased<EaseSineOut>(inner);
}

float EaseSineOut::ease(float t) const {
    // t = 0.5 gives about 0.707.
    return std::sin(t * 1.57079632679f);
}

} // namespace sugar
