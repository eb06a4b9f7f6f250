/*
 * Creates a timed action whose update() does nothing, so only time passes.
 */
#include "engine/actions/DelayTime.h"

namespace sugar {

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

} // namespace sugar
