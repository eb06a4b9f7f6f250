/*
 * Creates a fade that starts at 0 whatever the node's opacity.
 */
#include "engine/actions/FadeIn.h"

namespace sugar {

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

} // namespace sugar
