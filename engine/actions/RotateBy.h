// Turns a node by an angle (degrees, clockwise positive) over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class RotateBy : public ActionInterval {
public:
    // Turns by `degrees` over `duration` seconds.
    static RotateBy* create(float duration, float degrees);
    bool init(float duration, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_ = 0, start_ = 0;
};

} // namespace sugar
