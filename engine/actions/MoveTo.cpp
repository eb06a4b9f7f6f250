/*
 * Reuses MoveBy by working out the offset when the move starts.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace sugar {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    end_ = position;
    // The zero offset stands only until startWithTarget().
    return MoveBy::init(duration, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, which the base call has just set.
    delta_ = end_ - start_;
}

} // namespace sugar
