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
    double left = duration_ - elapsed_;
    if (dt + kTimeSlack < left) {
        elapsed_ += dt;
        update(static_cast<float>(elapsed_ / duration_));
        return 0;
    }
    elapsed_ = duration_;
    done_ = true;
    update(1.0f);
    return std::max(0.0, dt - left);
}

} // namespace sugar
