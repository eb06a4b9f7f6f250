// Scales a node to given x and y scales over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class ScaleTo : public ActionInterval {
public:
    // Scales both ways to `scale` over `duration` seconds.
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_ = 1, endY_ = 1;
    float startX_ = 1, startY_ = 1;
};

} // namespace sugar
