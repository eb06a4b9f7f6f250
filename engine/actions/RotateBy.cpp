/*
 * Turns a node by a relative angle: the angle it has at start is kept, and each update sets that
 * angle plus the elapsed share of the turn.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace sugar {

RotateBy* RotateBy::create(float duration, float degrees) {
    return createAutoreleased<RotateBy>(duration, degrees);
}

bool RotateBy::init(float duration, float degrees) {
    setDuration(duration);
    delta_ = degrees;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    target_->setRotation(start_ + delta_ * t);
}

} // namespace sugar
