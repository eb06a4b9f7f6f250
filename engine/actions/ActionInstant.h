// An action that happens at once (show, hide, call, remove).
#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace sugar {

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    // Runs the action and hands back all of dt.
    double advance(double dt) override;
    bool isDone() const override { return done_; }
    // Runs the action the first time it is called after a start.
    void update(float t) override;

protected:
    // What the action does.
    virtual void execute() = 0;

private:
    bool done_ = false;
};

} // namespace sugar
