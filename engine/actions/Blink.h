// Blinks a node: `times` hidden-then-shown cycles over the duration; the node's visibility at
// the start comes back when the blink ends or is stopped.
#pragma once

#include "engine/actions/ActionInterval.h"

namespace sugar {

class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int times);
    bool init(float duration, int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int times_ = 1;
    bool wasVisible_ = true;
};

} // namespace sugar
