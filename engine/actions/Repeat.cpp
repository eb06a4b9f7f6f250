/*
 * Plays one inner action times_ times, with count_ as the number of finished runs. advance()
 * drives it by time and update() by fraction, as an easing does. Both stop the inner action before
 * starting it again, so each run begins afresh.
 */
#include "engine/actions/Repeat.h"

#include "engine/base/Log.h"

namespace sugar {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createAutoreleased<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        SUGAR_LOGE("Repeat: no action to repeat");
        return false;
    }
    inner_ = action;
    times_ = times;
    setDuration(action->getDuration() * times);
    return true;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

double Repeat::advance(double dt) {
    if (done_) return dt;
    while (count_ < times_) {
        // Time left over flows into the next run: with an inner action of 0.4 s, a dt of 1.0
        // finishes two runs and gives the third 0.2.
        dt = inner_->advance(dt);
        // The inner step may have stopped this action; going on would start it again.
        if (stopped_) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        if (++count_ < times_) inner_->startWithTarget(target_);
        markChanged();
    }
    done_ = true;
    markChanged();
    return dt;
}

void Repeat::update(float t) {
    double pos = static_cast<double>(t) * times_;
    // Finishes each run that was passed, even several in one call: from count_ 0, pos 2.5 ends two
    // runs and leaves 0.5 for the third.
    while (count_ < times_ && pos + kTimeSlack >= count_ + 1.0) {
        inner_->update(1.0f);
        if (stopped_) return;
        inner_->stop();
        if (++count_ < times_) inner_->startWithTarget(target_);
        markChanged();
    }
    if (count_ < times_) inner_->update(static_cast<float>(pos - count_));
}

void Repeat::findPath(Path& path) {
    if (done_ || stopped_ || count_ >= times_) return;
    path.below = true;
    inner_->findPath(path);
}

void Repeat::invalidateWay() {
    markChanged();
    if (!done_ && count_ < times_) inner_->invalidateWay();
}

double Repeat::getElapsed() const {
    if (done_ || count_ >= times_) return duration_;
    // Two finished runs of 0.5 s and 0.2 s of the third make 1.2.
    return count_ * inner_->getDuration() + inner_->getElapsed();
}

void Repeat::stop() {
    // After the last run the inner action is already stopped, and with 0 times it was not started.
    if (!isStopped() && count_ < times_) inner_->stop();
    ActionInterval::stop();
}

} // namespace sugar
