// A layer of menu items that takes touches ahead of the game's layers (priority -128,
// swallowing) while it is on screen and enabled; `MenuItem` (a callback with the sender, tag,
// enabled, selected), `ImageMenuItem` (normal, selected and disabled pictures), `LabelMenuItem`
// (grows when selected, greys when disabled).
//
// A touch that begins on an enabled, shown item selects it; moving off the item unselects it
// and moving onto another selects that one; lifting activates the item under the finger, if
// any. A cancelled touch unselects and activates nothing. Touches that begin on no item are not
// claimed, so they reach whatever lies below. Items are hit-tested in drawing order from the
// top, on their content rectangle through their full transform (`HitTest`); an item under a
// hidden ancestor takes no touches. Like every layer, the menu's position is its bottom-left
// corner.
#pragma once

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

#include <vector>

namespace sugar {

class Menu : public Layer {
public:
    // A screen-sized menu holding the items (nulls are skipped).
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);
    bool init();

    const char* kind() const override { return "Menu"; }

    void addItem(MenuItem* item);
    // Whether the menu reacts to touches at all.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // The item a touch is on now, or null.
    MenuItem* getSelectedItem() const { return selected_; }

    // Lines the items up centred on the menu's origin, top to bottom, with the padding between.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void onExit() override;

private:
    MenuItem* itemForTouch(Touch* touch) const;
    void select(MenuItem* item);

    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selected_; // held: the callback of another item may remove it
};

} // namespace sugar
