/*
 * Runs several actions on one target at once. advance gives the full dt to every unfinished action
 * and finishes in the call where the last of them does, while update seeks each one to the same
 * moment.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace sugar {

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return createAutoreleased<Spawn>(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    actions_ = nonNull(actions, "Spawn");
    double longest = 0;
    for (auto& a : actions_) longest = std::max(longest, a->getDuration());
    setDuration(longest);
    return true;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& a : actions_) a->startWithTarget(target);
}

double Spawn::advance(double dt) {
    if (done_) return dt;
    double left = dt;
    bool all = true;
    for (auto& a : actions_) {
        if (a->isDone()) continue;
        double l = a->advance(dt);
        if (stopped_) return 0;
        if (a->isDone()) {
            a->stop();
            // The action that ended last leaves the least: with 0.3 and 0.1 left over, 0.1 is
            // passed on. Without actions the whole dt is.
            left = std::min(left, l);
        } else {
            all = false;
        }
    }
    if (!all) {
        elapsed_ += dt;
        return 0;
    }
    elapsed_ = duration_;
    done_ = true;
    return left;
}

void Spawn::update(float t) {
    for (auto& a : actions_) {
        double d = a->getDuration();
        // Durations 2 and 4 at t 0.75 mean time 3: the shorter is held at 1, the longer gets 0.75.
        double local = d > 0 ? std::min(1.0, t * duration_ / d) : 1.0;
        a->update(static_cast<float>(local));
    }
}

void Spawn::stop() {
    // Actions that ended earlier were already stopped in advance, so only the others are stopped
    // here.
    if (!isStopped())
        for (auto& a : actions_)
            if (!a->isStopped()) a->stop();
    ActionInterval::stop();
}

} // namespace sugar
