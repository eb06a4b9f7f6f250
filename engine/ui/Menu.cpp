/*
 * Follows one touch at a time from press to release and keeps the item under it selected.
 * onTouchBegan() claims the touch and sets tracking_; moves pass the item found by itemForTouch()
 * to select(), which does the unselecting and selecting; release clears both before activating.
 * Disabling the menu or leaving the screen also drops the touch, so a later release activates
 * nothing.
 */
#include "engine/ui/Menu.h"

#include "engine/scene/SceneContext.h"
#include "engine/ui/HitTest.h"
#include "engine/ui/MenuItem.h"

namespace sugar {

Menu* Menu::create() {
    return createAutoreleased<Menu>();
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setContentSize(SceneContext::current().view().visible);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kMenuTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::addItem(MenuItem* item) {
    if (item) addChild(item);
}

void Menu::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) select(nullptr), tracking_ = false;
}

// Children that are not menu items are passed over, and a hidden or disabled item does not block
// one beneath it.
MenuItem* Menu::itemForTouch(Touch* touch) const {
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && HitTest::contains(item, touch))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == selected_) return;
    if (selected_) selected_->unselected();
    selected_ = item;
    if (selected_) selected_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
    if (tracking_ || !enabled_ || !HitTest::shownOnScreen(this)) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    // Off every item this selects null but keeps tracking, so the finger can slide back onto an
    // item.
    if (tracking_) select(itemForTouch(touch));
}

void Menu::onTouchEnded(Touch* touch) {
    if (!tracking_) return;
    tracking_ = false;
    MenuItem* item = itemForTouch(touch);
    // The menu's own state is settled before the callback runs, and no member is used after it,
    // since the callback may close the menu.
    select(nullptr);
    if (item) item->activate();
}

void Menu::onTouchCancelled(Touch*) {
    tracking_ = false;
    select(nullptr);
}

void Menu::onExit() {
    tracking_ = false;
    select(nullptr);
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starts at -padding because the loop adds one padding too many. Two items 40 high with
    // padding 5 give 85, so their centres land at 22.5 and -22.5.
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

} // namespace sugar
