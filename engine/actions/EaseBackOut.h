// Overshoots the end a little, then settles on it.
#pragma once

#include "engine/actions/ActionEase.h"

namespace sugar {

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(FiniteTimeAction* inner);

protected:
    float ease(float t) const override;
};

} // namespace sugar
