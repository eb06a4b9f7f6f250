// Starts slowly along a quarter sine wave.
#pragma once

#include "engine/actions/ActionEase.h"

namespace sugar {

class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(FiniteTimeAction* inner);

protected:
    float ease(float t) const override;
};

} // namespace sugar
