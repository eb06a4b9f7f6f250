// Turns a node to an angle (degrees, clockwise positive) the short way round.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class RotateTo : public ActionInterval {
public:
    // Turns to `degrees` over `duration` seconds, by at most half a turn.
    static RotateTo* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_ = 0, start_ = 0, delta_ = 0;
};

} // namespace sugar
