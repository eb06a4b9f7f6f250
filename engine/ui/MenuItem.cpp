#include "engine/ui/MenuItem.h"

namespace sugar {

MenuItem* MenuItem::create(const MenuCallback& callback) {
    return createAutoreleased<MenuItem>(callback);
}

bool MenuItem::init(const MenuCallback& callback) {
    callback_ = callback;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item (a dialog closing itself); keep it alive through it.
    RefPtr<MenuItem> self(this);
    MenuCallback callback = callback_;
    callback(this);
}

} // namespace sugar
