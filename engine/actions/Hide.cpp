/*
 * Turns the target's visibility off; nothing here restores it later.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace sugar {

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::execute() {
    target_->setVisible(false);
}

} // namespace sugar
