// The powerup shop: coins buy packs of three of one powerup, or three of each of the four in a
// package. It shows the stock of every powerup and the coin balance, and keeps the counters of
// the screen below up to date. Opened from the level map (z-order 50) and from the adventure
// game screen when a powerup has run out (z-order 200). Loaded from "passmode/ShopLayer.ccbi".
//
// `passmode::ShopLayer`: the powerup shop, a `ModalDialog` over the level map (z-order 50) or
// the adventure screen (200). Its item table (tag, item name, powerup, price) drives both the
// buying rule (a balance at least the price) and the purchase report. After a purchase it
// refreshes its own stock and balance labels, calls `updateLayerCoinsShow` for the screen below,
// and asks the screen it was opened over to show the new stock when that screen handed itself
// over as a `passmode::PowerupDisplay` (the adventure screen's powerup buttons); the level map
// is none.
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "Classes/passmode/PowerupDisplay.h"

#include <string>

namespace passmode {

class ShopLayer : public Screen<ShopLayer, DialogOver<ModalDialog, PowerupDisplay>> {
public:
    // Button tags inside `nodes`.
    enum Tag {
        kTagClose = 0,
        kTagPackage = 1,
        kTagLollipop = 2,
        kTagThunder = 3,
        kTagBomb = 4,
        kTagColorful = 5,
    };
    // Tag of the coin balance label inside `nodeInfo` (the stock labels carry their powerup's
    // number, 1 to 4).
    static constexpr int kTagCoins = 9;
    // Depths the callers put the shop at.
    static constexpr int kZOrderOverMap = 50;
    static constexpr int kZOrderOverGame = 200;
    // Powerups in a pack (and of each kind in the package).
    static constexpr int kPackCount = 3;

    // What a button sells.
    struct Item {
        int tag;
        const char* name;  // the item name the purchase is reported under
        int powerup;       // 1 to 4, or 0 for the package (all four)
        int price;         // coins
        int reportedCount; // the number the purchase is reported with
    };
    // The item of a button tag, or null (the close button, an unknown tag).
    static const Item* itemForTag(int tag);

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // Shows the stock and the balance again, and the powerup counters of the game screen when
    // the shop sits on it.
    void updatePowerupShow();
    // A toast on the shop's parent; nothing when the shop has no parent (closed).
    void showToast(const std::string& text, float seconds);

private:
    // Buys the item when the balance covers its price; a toast says how it went.
    void buy(const Item& item);
    void setInfoNumber(int tag, int value);

    sugar::RefPtr<sugar::Node> nodes_;
    sugar::RefPtr<sugar::Node> nodeInfo_;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"ShopLayer", "ShopLayer", "passmode/ShopLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&ShopLayer::nodes_>("nodes"),
        member<&ShopLayer::nodeInfo_>("nodeInfo"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &ShopLayer::onButtonClicked},
    };
};

using ShopLayerLoader = sugar::NodeLoaderFor<ShopLayer>;

} // namespace passmode
