#include "engine/actions/RotateTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace sugar {

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees);
}

bool RotateTo::init(float duration, float degrees) {
    setDuration(duration);
    end_ = degrees;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = std::fmod(end_ - start_, 360.0f);
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    // At the end the angle is the one asked for, not an equivalent one a turn away.
    target_->setRotation(t >= 1.0f ? end_ : start_ + delta_ * t);
}

} // namespace sugar
