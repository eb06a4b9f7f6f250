/*
 * Forwards start, progress and stop to an inner action of the same duration, bending only the
 * progress on its way through ease().
 */
#include "engine/actions/ActionEase.h"

#include "engine/base/Log.h"

namespace sugar {

bool ActionEase::init(FiniteTimeAction* inner) {
    if (!inner) {
        SUGAR_LOGE("Easing: no action to ease");
        return false;
    }
    inner_ = inner;
    setDuration(inner->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    // The end bypasses the curve, so rounding in ease() cannot leave the inner action short of 1.
    inner_->update(t >= 1.0f ? 1.0f : ease(t));
}

void ActionEase::stop() {
    if (!isStopped()) inner_->stop();
    ActionInterval::stop();
}

} // namespace sugar
