// The base of easings: runs an inner action along a curve of its progress.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class ActionEase : public ActionInterval {
public:
    bool init(FiniteTimeAction* inner);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    FiniteTimeAction* getInner() const { return inner_; }

protected:
    // The eased progress for the progress t (0 -> 0, 1 -> 1).
    virtual float ease(float t) const = 0;

private:
    RefPtr<FiniteTimeAction> inner_;
};

} // namespace sugar
