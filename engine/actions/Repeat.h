// Runs an action a number of times in a row, without drift between the runs.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class Repeat : public ActionInterval {
public:
    // Runs `action` `times` times (0 times ends at once).
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    double advance(double dt) override;
    void update(float t) override;
    void stop() override;
    void findPath(Path& path) override;
    void invalidateWay() override;
    // The rounds run and the time of the running one.
    double getElapsed() const override;

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1, count_ = 0;
};

} // namespace sugar
