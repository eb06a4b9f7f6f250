#include "Classes/ModalDialog.h"

#include "Classes/ScreenUtils.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/ui/ControlButton.h"

bool ModalDialog::init() {
    if (!sugar::Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kModalDialogTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

sugar::TouchDelegate* ModalDialog::delegateOf(sugar::Node* button) const {
    return dynamic_cast<sugar::TouchDelegate*>(button);
}

void ModalDialog::addButton(sugar::Node* button) {
    if (!delegateOf(button)) {
        SUGAR_LOGE("ModalDialog: %s is not a button that takes touches; left out",
                   button ? button->kind() : "null");
        return;
    }
    buttons_.emplace_back(button);
}

void ModalDialog::collectButtons(sugar::Node* container) {
    if (!container) return;
    localizeButtonTitles(container);
    for (sugar::Node* child : container->getChildren())
        if (dynamic_cast<sugar::ControlButton*>(child)) addButton(child);
}

void ModalDialog::clearButtons() {
    buttons_.clear();
    activeButton_ = nullptr;
    activeTouchId_ = -1;
}

sugar::TouchDelegate* ModalDialog::holder(sugar::Touch* touch) const {
    if (!activeButton_ || touch->getId() != activeTouchId_) return nullptr;
    return delegateOf(activeButton_);
}

bool ModalDialog::onTouchBegan(sugar::Touch* touch) {
    // A second finger while a button is held goes to no button: one press at a time.
    if (activeButton_) return true;
    // A button's handler may change the list (or close the dialog): walk a copy.
    sugar::RefPtr<ModalDialog> keep(this);
    std::vector<sugar::RefPtr<sugar::Node>> offered = buttons_;
    for (auto& button : offered) {
        if (delegateOf(button)->onTouchBegan(touch)) {
            activeButton_ = button;
            activeTouchId_ = touch->getId();
            break;
        }
    }
    return true;
}

void ModalDialog::onTouchMoved(sugar::Touch* touch) {
    if (auto* button = holder(touch)) button->onTouchMoved(touch);
}

void ModalDialog::onTouchEnded(sugar::Touch* touch) {
    letGo(touch, true);
}

void ModalDialog::onTouchCancelled(sugar::Touch* touch) {
    letGo(touch, false);
}

void ModalDialog::letGo(sugar::Touch* touch, bool ended) {
    sugar::TouchDelegate* button = holder(touch);
    if (!button) return;
    // The button's handler usually closes the dialog; both must outlive the call.
    sugar::RefPtr<ModalDialog> keep(this);
    sugar::RefPtr<sugar::Node> pressed = activeButton_;
    activeButton_ = nullptr;
    activeTouchId_ = -1;
    if (ended)
        button->onTouchEnded(touch);
    else
        button->onTouchCancelled(touch);
}

void ModalDialog::onExit() {
    // Leaving ends the touch registration, so a held button would never hear its end.
    activeButton_ = nullptr;
    activeTouchId_ = -1;
    sugar::Layer::onExit();
}
