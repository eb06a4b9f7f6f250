/*
 * Supplies the defaults: start and stop raise the change count, and quick steps are declined.
 */
#include "engine/scene/Action.h"

namespace sugar {

void Action::startWithTarget(Node* target) {
    target_ = target;
    stopped_ = false;
    markChanged();
}

void Action::stop() {
    stopped_ = true;
    markChanged();
}

void Action::findPath(Path&) {}

bool Action::advanceWithin(double) {
    return false;
}

} // namespace sugar
