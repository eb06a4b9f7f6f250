// Fades a node in: its opacity goes from 0 to 255 over the duration.
#pragma once

#include "engine/actions/FadeTo.h"

namespace sugar {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }

protected:
    uint8_t startOpacity(Node*) const override { return 0; }
};

} // namespace sugar
