// How a layout file's root gives the handlers its menu items and buttons call.
#pragma once

#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"

namespace sugar {

// Called with the menu item that was activated.
using MenuHandler = MenuCallback;
// ControlHandler (ControlButton.h) is called with the control and the event bit.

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
