/*
 * Keeps a touch's locations: all three start equal, and moveTo saves the current one before
 * overwriting it, for getDelta.
 */
#include "engine/input/Touch.h"

namespace sugar {

Touch* Touch::create(int id, const Vec2& location) {
    return createAutoreleased<Touch>(id, location);
}

bool Touch::init(int id, const Vec2& location) {
    id_ = id;
    location_ = previous_ = start_ = location;
    return true;
}

void Touch::moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
}

} // namespace sugar
