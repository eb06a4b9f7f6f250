// The base of the game's modal dialogs: while it is in the running scene it takes single
// touches ahead of every menu (priority -129) and swallows all of them, so nothing below it
// reacts. A touch start is offered to the dialog's buttons in list order until one accepts it;
// that button alone then gets the touch's moves, end or cancel; a second finger presses nothing
// while one is held. A touch no button takes is still swallowed, as is every touch of a dialog
// without buttons.
//
// With a keyboard (the newest dialog hears the keys first): Escape presses the dialog's close
// button (the one drawn with "images/btn_close.png", or the one a dialog names by its tag when
// its close button has another look), and passes on as Back when it has none;
// Tab, Shift+Tab and the arrows move a visible focus (the button's highlighted look) between
// the buttons that are shown and enabled; Enter and Space press the focused button, or the
// default one (the first that is not the close button). A dialog whose every button spends or
// switches something (the shop, the settings) has no default: there the first Enter only shows
// the focus on the button it would have pressed. The other keys stop at the dialog, so nothing
// below it moves. `EditBoxDialog` redeems on Return in its code field.
//
// A dialog that acts on the screen under it (`DialogOver<Base, Role>`) reaches it only through
// one interface, its role, which the screen hands over when it opens the dialog
// (`openOver(screen, dialog, zOrder)`): the screen passes itself when it has the role, nothing
// when it has not, and the dialog never looks at its parent's class. The role answers only while
// the dialog sits on that screen, so a dialog taken off it, or one that outlives it, reaches
// nothing.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"

#include <type_traits>
#include <vector>

// Touch priority of modal dialogs: one ahead of the engine's menus.
constexpr int kModalDialogTouchPriority = -129;

class ModalDialog : public sugar::Layer {
public:
    bool init();

    // Appends a button to the list touches are offered to (in order). The button must take
    // touches one by one (a control button); anything else is logged and left out.
    void addButton(sugar::Node* button);
    // The usual set-up of a dialog's buttons: every control button among the container's
    // children, in child order, gets its normal title (a text key) in the player's language
    // and joins the list. A null container (a layout without it) adds nothing.
    void collectButtons(sugar::Node* container);
    // Empties the list (a touch in progress is dropped from its button without an end).
    void clearButtons();
    const std::vector<sugar::RefPtr<sugar::Node>>& buttons() const { return buttons_; }

    bool onTouchBegan(sugar::Touch* touch) override;
    void onTouchMoved(sugar::Touch* touch) override;
    void onTouchEnded(sugar::Touch* touch) override;
    void onTouchCancelled(sugar::Touch* touch) override;

    void onExit() override;
    bool keyPressed(sugar::Key key, bool shift) override;

    // The buttons the keyboard reaches now (shown, enabled, in list order), the close button
    // among them (null when none), and the focused one (null before Tab or an arrow).
    std::vector<sugar::ControlButton*> keyButtons() const;
    sugar::ControlButton* closeButton() const;
    // Names the close button by its tag, for a dialog whose close button is not the usual
    // picture.
    void setCloseTag(int tag) { closeTag_ = tag; }
    // For a dialog none of whose buttons should be pressed by an Enter aimed at nothing.
    void setNoDefaultButton() { hasDefault_ = false; }
    sugar::ControlButton* focusedButton() const { return focused_.get(); }

private:
    sugar::TouchDelegate* delegateOf(sugar::Node* button) const;
    // The button holding this touch, or null.
    sugar::TouchDelegate* holder(sugar::Touch* touch) const;
    // Hands the end (or cancel) of the held touch to its button and forgets the button.
    void letGo(sugar::Touch* touch, bool ended);

    void moveFocus(int step);
    void press(sugar::ControlButton* button);

    std::vector<sugar::RefPtr<sugar::Node>> buttons_;
    sugar::RefPtr<sugar::ControlButton> focused_;
    sugar::RefPtr<sugar::Node> activeButton_; // the button that took the current touch
    int activeTouchId_ = -1;
    int closeTag_ = -1; // -1: the close button is known by its picture
    bool hasDefault_ = true;
};

// A dialog (over `Base`, a ModalDialog) that reaches the screen it was opened over as a `Role`.
template <class Base, class Role>
class DialogOver : public Base {
public:
    using ScreenRole = Role;

    // What `openOver` calls: the screen the dialog goes on, and its role (null for a screen
    // without it).
    void tellScreen(const sugar::Node* screen, Role* role) {
        screen_ = screen;
        role_ = role;
    }

protected:
    // The role of the screen under the dialog; null when the screen has none, or when the
    // dialog no longer sits on it (closed, or the screen went first and left it parentless).
    Role* screenRole() const {
        return role_ && screen_ && this->getParent() == screen_ ? role_ : nullptr;
    }

private:
    const sugar::Node* screen_ = nullptr; // compared, never followed
    Role* role_ = nullptr;
};

// Puts `dialog` (null: nothing, as a layout that could not be read gives) on `screen` at
// `zOrder` and returns it. A dialog with a role learns the screen's, by the screen's type: a
// screen that has the role is handed over as it, any other screen as none.
template <class Dialog, class Screen>
Dialog* openOver(Screen* screen, Dialog* dialog, int zOrder) {
    if (!dialog || !screen) return dialog;
    if constexpr (requires { typename Dialog::ScreenRole; }) {
        using Role = typename Dialog::ScreenRole;
        if constexpr (std::is_convertible_v<Screen*, Role*>)
            dialog->tellScreen(screen, screen);
        else
            dialog->tellScreen(screen, nullptr);
    }
    screen->addChild(dialog, zOrder);
    return dialog;
}
