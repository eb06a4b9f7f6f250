/*
 * Places the node at its starting position plus a fraction of the offset.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace sugar {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    setDuration(duration);
    delta_ = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    // Worked out from start_ each time, so rounding does not build up, but position changes made
    // elsewhere during the move are overwritten.
    target_->setPosition(start_ + delta_ * t);
}

} // namespace sugar
