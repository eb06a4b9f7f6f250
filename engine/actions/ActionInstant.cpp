/*
 * Calls execute() at most once per start, whether advance() or a direct update() gets there first.
 */
#include "engine/actions/ActionInstant.h"

namespace sugar {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

double ActionInstant::advance(double dt) {
    update(1.0f);
    return dt;
}

void ActionInstant::update(float) {
    if (done_) return;
    // Set before execute(), so an update() from inside it does nothing.
    done_ = true;
    execute();
}

} // namespace sugar
