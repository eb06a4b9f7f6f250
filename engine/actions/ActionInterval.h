// A finite action that runs over time; subclasses say what a fraction of the way looks like.
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace sugar {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    bool isDone() const override { return done_; }
    // Seconds run since the start.
    double getElapsed() const { return elapsed_; }

protected:
    // Sets the duration (negative counts as 0).
    void setDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }

    double elapsed_ = 0;
    bool done_ = false;
};

} // namespace sugar
