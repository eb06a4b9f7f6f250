// One finger (or the mouse) on the screen, in design points with the origin at the bottom left.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace sugar {

class Touch : public Ref {
public:
    // A touch with the id that starts at the location.
    static Touch* create(int id, const Vec2& location);
    bool init(int id, const Vec2& location);

    // The id the backend gave this finger (the mouse is 0).
    int getId() const { return id_; }
    // Where the touch is now.
    const Vec2& getLocation() const { return location_; }
    // Where it was at the event before.
    const Vec2& getPreviousLocation() const { return previous_; }
    // Where it began.
    const Vec2& getStartLocation() const { return start_; }
    // The last move.
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the touch (the input router does it for every event).
    void moveTo(const Vec2& location);

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

} // namespace sugar
