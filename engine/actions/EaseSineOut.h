// Ends slowly along a quarter sine wave.
#pragma once

#include "engine/actions/ActionEase.h"

namespace sugar {

class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(FiniteTimeAction* inner);

protected:
    float ease(float t) const override;
};

} // namespace sugar
