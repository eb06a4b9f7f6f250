// Runs an action again and again until it is stopped; each run starts with the time the last
// one left over.
#pragma once

#include "engine/actions/FiniteTimeAction.h"
#include "engine/scene/Action.h"

namespace sugar {

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    // Runs the action on; an action of no duration runs once a frame.
    double advance(double dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    void findPath(Path& path) override;
    void invalidateWay() override;

private:
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace sugar
