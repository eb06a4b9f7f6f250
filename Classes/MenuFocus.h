// The keyboard's focus over the items of menus: screens and panels built as menus rather than
// dialogs (the main menu, the classic brush panel). Tab, Shift+Tab and the arrows move it
// between the items that are shown and enabled, in the menus' order; Enter and Space press the
// focused item, or the first one when none has the focus yet. The focused item shows its
// pressed look and the white frame of the board's cursor around it.
#pragma once

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/scene/DrawNode.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <initializer_list>
#include <vector>

class MenuFocus {
public:
    // Uses the key over the items of these menus (nulls, hidden or disabled menus are
    // skipped); false when it is not one of those keys or no item can be reached (Escape is
    // never used: it stays Back).
    bool keyPressed(sugar::Key key, bool shift, std::initializer_list<sugar::Menu*> menus);
    // The focused item (null before a key moved the focus, and after a press).
    sugar::MenuItem* focused() const { return focused_.get(); }
    // Whether the frame shows around the focused item.
    bool isShown() const;
    // Drops the focus: the item loses its pressed look and the frame goes.
    void clear();

    // The items the keys reach in these menus, in order.
    static std::vector<sugar::MenuItem*> reachable(std::initializer_list<sugar::Menu*> menus);

private:
    void focus(sugar::MenuItem* item);

    sugar::RefPtr<sugar::MenuItem> focused_;
    sugar::RefPtr<sugar::DrawNode> frame_;
};

// The white frame of the keyboard's focus, `width` points wide, just inside the rectangle.
void drawFocusFrame(sugar::DrawNode* node, const sugar::Rect& rect, float width);

// Where a focus moving `step` places (+1 on, -1 back) lands among `count` places from `at`
// (-1: none yet, so the first or the last), going round at the ends.
int nextFocus(int at, int step, int count);
