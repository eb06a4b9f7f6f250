/*
 * Runs steps in order on one target, either driven by time through advance or sought by fraction
 * through update. Both share current_ and currentStarted_: a step is started only when its turn
 * comes, so it sees the node as the steps before left it, and it is stopped before the next one
 * starts. Each such change calls markChanged.
 */
#include "engine/actions/Sequence.h"

namespace sugar {

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    return createAutoreleased<Sequence>(std::vector<FiniteTimeAction*>(steps));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) {
    return createAutoreleased<Sequence>(steps);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& steps) {
    steps_ = nonNull(steps, "Sequence");
    double total = 0;
    for (auto& step : steps_) {
        // Durations 1, 0 and 2 give starts 0, 1 and 1, and a total of 3.
        starts_.push_back(total);
        total += step->getDuration();
    }
    setDuration(total);
    return true;
}

void Sequence::startWithTarget(Node* target) {
    // Must come before current_ and currentStarted_ are reset, because invalidateWay reaches the
    // running step through them.
    invalidateWay(); // a way through the step it ran is stale: it starts over
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

double Sequence::advance(double dt) {
    if (done_) return dt;
    while (current_ < steps_.size()) {
        FiniteTimeAction* step = steps_[current_];
        if (!currentStarted_) {
            step->startWithTarget(target_);
            currentStarted_ = true;
            markChanged();
        }
        // What a step leaves over feeds the next: with dt 0.3 and 0.2 left in this step, the next
        // one gets 0.1.
        dt = step->advance(dt);
        if (stopped_) return 0; // a step ended this sequence (its node was cleaned up)
        if (!step->isDone()) return 0;
        step->stop();
        ++current_;
        currentStarted_ = false;
        markChanged();
    }
    // A sequence without steps gets here at once and hands back the whole dt.
    done_ = true;
    markChanged();
    return dt;
}

void Sequence::update(float t) {
    double time = t * duration_;
    while (current_ < steps_.size()) {
        FiniteTimeAction* step = steps_[current_];
        if (!currentStarted_) {
            step->startWithTarget(target_);
            currentStarted_ = true;
            markChanged();
        }
        double d = step->getDuration();
        // With steps of 1 and 3 seconds, t 0.5 is time 2: the first step is finished, the second
        // gets (2 - 1) / 3.
        double local = d > 0 ? (time - starts_[current_]) / d : 1.0;
        // A step within the slack of its end counts as finished, so rounding cannot hold back the
        // next one.
        if (local + kTimeSlack < 1.0) {
            step->update(static_cast<float>(local));
            return;
        }
        step->update(1.0f);
        if (stopped_) return;
        step->stop();
        ++current_;
        currentStarted_ = false;
        markChanged();
    }
}

void Sequence::findPath(Path& path) {
    if (done_ || stopped_ || !currentStarted_ || current_ >= steps_.size()) return;
    path.below = true;
    steps_[current_]->findPath(path);
}

void Sequence::invalidateWay() {
    markChanged();
    if (!done_ && currentStarted_ && current_ < steps_.size()) steps_[current_]->invalidateWay();
}

double Sequence::getElapsed() const {
    if (done_ || current_ >= steps_.size()) return duration_;
    // The sum starts from the step's fixed start time, so no separate clock is kept here.
    return starts_[current_] + (currentStarted_ ? steps_[current_]->getElapsed() : 0);
}

void Sequence::stop() {
    if (!isStopped() && current_ < steps_.size() && currentStarted_) steps_[current_]->stop();
    ActionInterval::stop();
}

} // namespace sugar
