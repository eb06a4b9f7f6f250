#include "engine/actions/RepeatForever.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace sugar {

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        SUGAR_LOGE("RepeatForever: no action to repeat");
        return false;
    }
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

double RepeatForever::advance(double dt) {
    // An endless loop (a pulse, a bobbing hand) is decoration: a frame that only moves it may
    // be skipped.
    Node::AmbientChanges ambient;
    for (;;) {
        double left = inner_->advance(dt);
        if (stopped_ || !inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (left <= 0 || inner_->getDuration() < FiniteTimeAction::kTimeSlack) return 0;
        dt = left;
    }
}

void RepeatForever::findPath(Path& path) {
    if (stopped_) return;
    if (!path.below) path.endless = true; // the top of the chain
    path.ambient = true;
    path.below = true;
    inner_->findPath(path);
}

void RepeatForever::invalidateWay() {
    markChanged();
    inner_->invalidateWay();
}

void RepeatForever::stop() {
    if (!isStopped()) inner_->stop();
    Action::stop();
}

} // namespace sugar
