// Starts by pulling back a little, then speeds towards the end.
#pragma once

#include "engine/actions/ActionEase.h"

namespace sugar {

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(FiniteTimeAction* inner);

protected:
    float ease(float t) const override;
};

} // namespace sugar
