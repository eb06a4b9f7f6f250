/*
 * Keeps touches and keys inside a dialog and passes them to its buttons. A touch goes through
 * `onTouchBegan()`, which records the button and the touch's id, and the later events reach that
 * button only through `holder()`, until `letGo()` or `onExit()` forgets it. Keys take a separate
 * path: `keyButtons()` filters the same list at each press, and `press()` sends the button's
 * action directly. Handlers may close the dialog or change the list, so a reference to the button
 * is held and the dialog's own state is reset before a handler is called.
 */
#include "Classes/ModalDialog.h"

#include "Classes/MenuFocus.h"
#include "Classes/ScreenUtils.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/ControlButton.h"

#include <algorithm>

bool ModalDialog::init() {
    if (!sugar::Layer::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kModalDialogTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true); // for the keys; Back itself means nothing to a dialog
    return true;
}

sugar::TouchDelegate* ModalDialog::delegateOf(sugar::Node* button) const {
    return dynamic_cast<sugar::TouchDelegate*>(button);
}

void ModalDialog::addButton(sugar::Node* button) {
    // Keeps the rule that every entry of `buttons_` is a touch delegate, which `onTouchBegan()`
    // relies on when it uses the cast without a test. Null fails the cast too and is logged.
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
    // Only direct children are looked at; a button nested deeper has to be added with
    // `addButton()`.
    for (sugar::Node* child : container->getChildren())
        if (dynamic_cast<sugar::ControlButton*>(child)) addButton(child);
}

void ModalDialog::clearButtons() {
    buttons_.clear();
    activeButton_ = nullptr;
    activeTouchId_ = -1;
}

sugar::TouchDelegate* ModalDialog::holder(sugar::Touch* touch) const {
    // The id tells fingers apart: while touch 0 holds a button, the moves and the end of touch 1
    // find no holder and are dropped.
    if (!activeButton_ || touch->getId() != activeTouchId_) return nullptr;
    return delegateOf(activeButton_);
}

bool ModalDialog::onTouchBegan(sugar::Touch* touch) {
    // A second finger while a button is held goes to no button: one press at a time.
    if (activeButton_) return true;
    // A button's handler may change the list (or close the dialog): walk a copy.
    std::vector<sugar::RefPtr<sugar::Node>> offered = buttons_;
    // List order decides between overlapping buttons: the first to accept wins and the rest are
    // not asked.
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
    // The button's handler usually closes the dialog: the dispatcher holds the dialog through
    // the call, and this the button.
    sugar::RefPtr<sugar::Node> pressed = activeButton_;
    // The hold is forgotten before the handler runs, so a handler that leaves the dialog open
    // finds it ready for the next touch.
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
    focused_ = nullptr;
    sugar::Layer::onExit();
}

namespace {

constexpr const char* kClosePicture = "images/btn_close.png";

// Shown on screen: it and every parent visible.
bool isShown(const sugar::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

} // namespace

std::vector<sugar::ControlButton*> ModalDialog::keyButtons() const {
    std::vector<sugar::ControlButton*> out;
    for (const auto& node : buttons_) {
        // A button that takes touches but is not a `ControlButton` stays in the list for fingers
        // and is out of reach for the keys.
        auto* button = dynamic_cast<sugar::ControlButton*>(node.get());
        if (button && button->isEnabled() && isShown(button)) out.push_back(button);
    }
    return out;
}

sugar::ControlButton* ModalDialog::closeButton() const {
    for (sugar::ControlButton* button : keyButtons()) {
        // A named tag replaces the picture test altogether. In both cases the search covers shown
        // and enabled buttons only, so with the close button hidden or disabled Escape passes on
        // as Back.
        if (closeTag_ >= 0) {
            if (button->getTag() == closeTag_) return button;
            continue;
        }
        sugar::NineSliceSprite* look =
            button->getBackgroundSpriteForState(sugar::ControlState::Normal);
        if (look && look->getFrameName() == kClosePicture) return button;
    }
    return nullptr;
}

void ModalDialog::moveFocus(int step) {
    const std::vector<sugar::ControlButton*> reachable = keyButtons();
    if (reachable.empty()) return;
    // Stays -1 when nothing is focused or the focused button has been hidden or disabled since;
    // `nextFocus()` then gives the first button going forward, the last going back.
    int at = -1;
    for (size_t i = 0; i < reachable.size(); ++i)
        if (reachable[i] == focused_.get()) at = static_cast<int>(i);
    const int next = nextFocus(at, step, static_cast<int>(reachable.size()));
    if (focused_) focused_->setHighlighted(false);
    focused_ = reachable[next];
    focused_->setHighlighted(true);
}

void ModalDialog::press(sugar::ControlButton* button) {
    if (!button) return;
    // The handler usually closes the dialog: the key dispatcher holds the dialog through the
    // call, and this the button.
    sugar::RefPtr<sugar::ControlButton> pressed(button);
    // The look and the focus are reset before the action is sent, because afterwards the dialog
    // may be closed. The action is the one for a touch released inside the button, so handlers
    // need no case for the keyboard.
    button->setHighlighted(false);
    if (focused_ == button) focused_ = nullptr;
    button->sendActionsForControlEvents(sugar::ControlEventTouchUpInside);
}

bool ModalDialog::keyPressed(sugar::Key key, bool shift) {
    // A dialog that is hidden, itself or through a parent, or not running leaves the key to
    // others.
    if (!isRunning() || !isShown(this)) return false;
    switch (key) {
    case sugar::Key::Escape:
        if (sugar::ControlButton* close = closeButton()) {
            press(close);
            return true;
        }
        return false; // Back, as it was
    case sugar::Key::Enter:
    case sugar::Key::Space: {
        sugar::ControlButton* target = focused_.get();
        const std::vector<sugar::ControlButton*> reachable = keyButtons();
        // The focus may be out of date, so it is pressed only if the button can still be reached.
        // Otherwise the default is looked for: with close, buy and restore in the list, that is
        // buy.
        if (!target || std::find(reachable.begin(), reachable.end(), target) == reachable.end()) {
            target = nullptr;
            for (sugar::ControlButton* button : reachable)
                if (button != closeButton()) {
                    target = button;
                    break;
                }
            // Reached only when no valid focus was found, so a button the player has moved to is
            // pressed at once even in a dialog without a default.
            if (!hasDefault_) {
                // Shown, not pressed: the next Enter presses it.
                if (target) {
                    if (focused_) focused_->setHighlighted(false);
                    focused_ = target;
                    target->setHighlighted(true);
                }
                return true;
            }
        }
        // The target is null when the close button is the only one within reach; `press()` then
        // does nothing and the key is still used up.
        press(target);
        return true;
    }
    case sugar::Key::Tab:
        moveFocus(shift ? -1 : 1);
        return true;
    case sugar::Key::Left:
    case sugar::Key::Up:
        moveFocus(-1);
        return true;
    case sugar::Key::Right:
    case sugar::Key::Down:
        moveFocus(1);
        return true;
    default:
        return true;
    }
}
