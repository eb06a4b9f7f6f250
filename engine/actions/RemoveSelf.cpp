/*
 * Takes the target off its parent as an instant step.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace sugar {

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

void RemoveSelf::execute() {
    // This can stop the composite running it, so Repeat tests stopped_ after a step.
    target_->removeFromParent(cleanup_);
}

} // namespace sugar
