// Multiplies a node's scales by factors over a duration.
#pragma once

#include "engine/actions/ScaleTo.h"

namespace sugar {

class ScaleBy : public ScaleTo {
public:
    // Multiplies both scales by `factor` over `duration` seconds.
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);

    void startWithTarget(Node* target) override;

private:
    float factorX_ = 1, factorY_ = 1;
};

} // namespace sugar
