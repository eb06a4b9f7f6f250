// Waits: a step of a sequence that does nothing for its duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) {
        setDuration(duration);
        return true;
    }
    void update(float) override {}
};

} // namespace sugar
