/*
 * Creates a fade that starts at 255 whatever the node's opacity.
 */
#include "engine/actions/FadeOut.h"

namespace sugar {

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

} // namespace sugar
