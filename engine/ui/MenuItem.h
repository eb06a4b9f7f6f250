// One choice in a menu: a node the menu hit-tests by its content rectangle, with a callback
// that runs when a touch that began on it ends on it. A disabled item is skipped by the menu.
// Kinds that show something (pictures, a label) change their look in selected()/unselected()
// and setEnabled().
#pragma once

#include "engine/scene/Node.h"

#include <functional>

namespace sugar {

class MenuItem;
// What a menu item calls when it is activated; the sender is the item.
using MenuCallback = std::function<void(Ref* sender)>;

class MenuItem : public Node {
public:
    // An item with nothing to show (its content size says where it can be touched).
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool init(const MenuCallback& callback);

    const char* kind() const override { return "MenuItem"; }

    void setCallback(const MenuCallback& callback) { callback_ = callback; }
    // Runs the callback (when enabled); the menu calls it when a touch ends on the item.
    virtual void activate();
    // The touch is on the item / left it or was lifted.
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The touchable rectangle in the parent's space.
    Rect rect() const { return getBoundingBox(); }

protected:
    MenuCallback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

} // namespace sugar
