/*
 * Counts elapsed time, hands it to update() as a fraction, and on reaching the end returns the
 * time left over.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace sugar {

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

double ActionInterval::advance(double dt) {
    if (done_) return dt;
    // With 0.3 s left and a dt of 0.5, update(1) runs and 0.2 goes back to the caller.
    double left = duration_ - elapsed_;
    if (stepWithin(dt)) return 0;
    elapsed_ = duration_;
    done_ = true;
    markChanged();
    update(1.0f);
    // The slack can end the action with dt slightly below left, hence the floor at 0.
    return std::max(0.0, dt - left);
}

void ActionInterval::findPath(Path& path) {
    if (!done_ && !stopped_) path.reach(this);
}

bool ActionInterval::advanceWithin(double dt) {
    return !done_ && stepWithin(dt);
}

} // namespace sugar
