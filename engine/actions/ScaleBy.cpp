/*
 * Multiplies the scales a node has at start; the factors become end scales that the inherited
 * update moves to.
 */
#include "engine/actions/ScaleBy.h"

namespace sugar {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    ScaleBy* action = createAutoreleased<ScaleBy>(duration, factorX, factorY);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The ends are worked out anew at each start: from scale 2, factor 1.5 ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

} // namespace sugar
