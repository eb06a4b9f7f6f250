// The easing of a timeline key: one action for every curve a layout file may name.
#pragma once

#include "engine/actions/ActionEase.h"
#include "engine/layout/LayoutDocument.h"

namespace sugar {

class TimelineEase : public ActionEase {
public:
    // `inner` run along the curve; the action itself when the curve is linear.
    static FiniteTimeAction* wrap(Ease curve, FiniteTimeAction* inner);
    bool init(Ease curve, FiniteTimeAction* inner);

    // The eased progress of the curve for progress t in [0, 1].
    static float apply(Ease curve, float t);

protected:
    float ease(float t) const override { return apply(curve_, t); }

private:
    Ease curve_ = Ease::Linear;
};

} // namespace sugar
