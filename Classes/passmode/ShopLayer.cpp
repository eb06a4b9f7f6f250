/*
 * Sells powerups for coins: a click's tag picks a row of one item table, `buy` checks the balance
 * and writes stock and price together, and the labels are then read back from the stores. The
 * layer keeps no count of its own, so `updatePowerupShow` can be repeated freely. It runs once on
 * loading and again after each click, whatever that click did.
 */
#include "Classes/passmode/ShopLayer.h"

#include "Classes/GameData.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/passmode/AdventureButtons.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"

#include <string>

namespace passmode {

namespace {

constexpr float kToastSeconds = 1;
constexpr int kPowerupCount = 4;

// The package holds a pack of every powerup, for less than the four packs would cost.
constexpr ShopLayer::Item kItems[] = {
    {ShopLayer::kTagPackage, "package", 0, 40, 1},
    {ShopLayer::kTagLollipop, "lollipop", 1, 10, ShopLayer::kPackCount},
    {ShopLayer::kTagThunder, "thunder", 2, 10, ShopLayer::kPackCount},
    {ShopLayer::kTagBomb, "bomb", 3, 15, ShopLayer::kPackCount},
    {ShopLayer::kTagColorful, "colorful", 4, 15, ShopLayer::kPackCount},
};

} // namespace

const ShopLayer::Item* ShopLayer::itemForTag(int tag) {
    for (const Item& item : kItems)
        if (item.tag == tag) return &item;
    return nullptr;
}

void ShopLayer::onLoaded() {
    useAdventureButtonLook(nodes_);
    collectButtons(nodes_);
    setNoDefaultButton(); // every button buys
    updatePowerupShow();
}

void ShopLayer::setInfoNumber(int tag, int value) {
    // A missing node, or a child that is not a label, is passed over, so a layout lacking one of
    // the counters still works.
    if (!nodeInfo_) return;
    auto* label = dynamic_cast<sugar::Label*>(nodeInfo_->getChildByTag(tag));
    if (label) label->setString(std::to_string(value));
}

void ShopLayer::updatePowerupShow() {
    PassGameData* store = PassGameData::getInstance();
    for (int k = 1; k <= kPowerupCount; ++k) setInfoNumber(k, store->getPowerUpCount(k));
    setInfoNumber(kTagCoins, GameData::getInstance()->getPropCount());
    // Over a screen that is no PowerupDisplay this is null, and only the shop's own labels change.
    if (PowerupDisplay* game = screenRole()) game->updatePowerupShow();
}

void ShopLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    const int tag = clickedTag(sender);
    if (tag == kTagClose)
        removeFromParent();
    else if (const Item* item = itemForTag(tag))
        buy(*item);
    updatePowerupShow();
}

void ShopLayer::buy(const Item& item) {
    GameData* coins = GameData::getInstance();
    // A balance equal to the price is enough: 15 coins buy a bomb pack and leave 0.
    if (coins->getPropCount() < item.price) {
        showToast(localizedText("shop_no_candy_bowl"), kToastSeconds);
        return;
    }
    PassGameData* store = PassGameData::getInstance();
    // The powerups and their price in one commit: a kill between them would give them free.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    // Powerup 0 is the package: each of the four kinds gains 3, so 12 in all for 40 coins.
    if (item.powerup == 0) {
        for (int k = 1; k <= kPowerupCount; ++k) store->addPowerUpCount(k, kPackCount);
    } else {
        store->addPowerUpCount(item.powerup, kPackCount);
    }
    coins->addPropCount(-item.price);
    // The success toast and the purchase report wait for the commit, so a failed save is not
    // reported as a sale.
    if (!batch.commit()) return; // nothing bought (the store logged why)
    showToast(localizedText("shop_buy_success"), kToastSeconds);
    GameAnalytics::onItemPurchase(item.name, item.reportedCount, item.price);
    // The screen below shows the balance too.
    updateLayerCoinsShow();
}

void ShopLayer::showToast(const std::string& text, float seconds) {
    Toast::showOverParent(this, text, seconds);
}

} // namespace passmode
