// How a layout file's root gives the handlers its menu items and buttons call.
#pragma once

#include <functional>

namespace sugar {

class Ref;

// Called with the menu item that was activated.
using MenuHandler = std::function<void(Ref* sender)>;
// Called with the control and the event (a ControlEvent bit) that happened to it.
using ControlHandler = std::function<void(Ref* sender, unsigned event)>;

class SelectorResolver {
public:
    virtual ~SelectorResolver() = default;

    // For an `imageItem` whose `selector` names `selectorName`: the handler, or an empty
    // function for a name the class does not know (the item then does nothing, and the reader
    // logs it). `target` is the object the selector belongs to (the file's root, this object).
    virtual MenuHandler onResolveMenuItemSelector(Ref* target, const char* selectorName) = 0;
    // The same for a `button`; its handler is called on touch-up-inside.
    virtual ControlHandler onResolveControlSelector(Ref* target, const char* selectorName) = 0;
};

} // namespace sugar
