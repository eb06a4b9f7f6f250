// Moves a node by an offset over a duration.
#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace sugar {

class MoveBy : public ActionInterval {
public:
    // Moves by `delta` points over `duration` seconds.
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_, start_;
};

} // namespace sugar
