// A finite action that runs over time; subclasses say what a fraction of the way looks like.
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace sugar {

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    bool isDone() const override { return done_; }
    // A running interval is the leaf of its chain's way (see Action::Path): a kind that
    // overrides advance() overrides this too.
    void findPath(Path& path) override;
    bool advanceWithin(double dt) override;
    double getElapsed() const override { return elapsed_; }

protected:
    // Sets the duration (negative counts as 0).
    void setDuration(double seconds) { duration_ = seconds > 0 ? seconds : 0; }

    double elapsed_ = 0;
    bool done_ = false;

private:
    // The step of advance() that does not reach the end; false when dt reaches it.
    bool stepWithin(double dt) {
        if (!(dt + kTimeSlack < duration_ - elapsed_)) return false;
        elapsed_ += dt;
        update(static_cast<float>(elapsed_ / duration_));
        return true;
    }
};

} // namespace sugar
