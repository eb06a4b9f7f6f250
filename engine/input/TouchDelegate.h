// What receives touches. A targeted delegate gets touches one by one and claims a touch by
// returning true from onTouchBegan; it then gets that touch's moves, end or cancel. A standard
// delegate gets every touch not swallowed by a targeted one, as lists.
#pragma once

#include <vector>

namespace sugar {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    // Targeted: true claims the touch.
    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

    // Standard: the touches of one event.
    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

} // namespace sugar
