// Fades a node out: its opacity goes from 255 to 0 over the duration.
#pragma once

#include "engine/actions/FadeTo.h"

namespace sugar {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }

protected:
    uint8_t startOpacity(Node*) const override { return 255; }
};

} // namespace sugar
