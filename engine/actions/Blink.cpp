/*
 * Cuts the progress into times_ equal slices and switches visibility inside each; update(1) and
 * stop() restore what startWithTarget() saw.
 */
#include "engine/actions/Blink.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace sugar {

Blink* Blink::create(float duration, int times) {
    return createAutoreleased<Blink>(duration, times);
}

bool Blink::init(float duration, int times) {
    setDuration(duration);
    // At least 1, because update() divides by it.
    times_ = times > 0 ? times : 1;
    return true;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (t >= 1.0f) {
        target_->setVisible(wasVisible_);
        return;
    }
    // Each cycle: hidden for its first half, shown for its second.
    float slice = 1.0f / static_cast<float>(times_);
    // For 2 blinks a slice is 0.5: t = 0.6 is 0.1 into it, hidden, and t = 0.8 is 0.3 into it,
    // shown.
    float into = std::fmod(t, slice);
    target_->setVisible(into > slice / 2);
}

void Blink::stop() {
    if (target_ && !isStopped()) target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

} // namespace sugar
