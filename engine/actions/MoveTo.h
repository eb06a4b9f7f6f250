// Moves a node to a position over a duration.
#pragma once

#include "engine/actions/MoveBy.h"

namespace sugar {

class MoveTo : public MoveBy {
public:
    // Moves to `position` (in the parent's space) over `duration` seconds.
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);

    void startWithTarget(Node* target) override;

private:
    Vec2 end_;
};

} // namespace sugar
