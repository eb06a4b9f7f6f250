/*
 * Sells lives for coins. A tap is sorted by its button's tag into one of two offers, which check
 * the lives, then the coins, and only then buy. The result of the stored purchase decides whether
 * it is reported and the screen below refreshed. A tap on an offer logs "add_heart" once, whatever
 * came of it.
 */
#include "Classes/passmode/AddHeartLayer.h"

#include "Classes/NoCoinsLayout.h"
#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/passmode/AdventureButtons.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

namespace passmode {

namespace {} // namespace

void AddHeartLayer::onLoaded() {
    // The disabled state gets the look too, because the offers can be disabled while the dialog is
    // open.
    useAdventureButtonLook(layerButtons_, true);
    collectButtons(layerButtons_);
    setLocalizedText(lbInfo_, "heart_info");
    if (PassGameData::getInstance()->getLifeCount() >= kMaxLives) disableOffers();
}

void AddHeartLayer::disableOffers() {
    if (!layerButtons_) return;
    for (int tag : {kTagFillUp, kTagOneLife})
        if (auto* button = dynamic_cast<sugar::ControlButton*>(layerButtons_->getChildByTag(tag)))
            button->setEnabled(false);
}

void AddHeartLayer::openNoCoins() {
    if (sugar::Node* parent = getParent())
        if (NoCoinsLayout* handOver = NoCoinsLayout::getLayer())
            parent->addChild(handOver, kNoCoinsZOrder);
}

void AddHeartLayer::refreshParentCoins() {
    LivesDisplay* screen = screenRole();
    // Without a lives display below there is nothing to refresh; the purchase stands.
    if (!screen) return;
    screen->updateCoins();
    // The map's lives would otherwise change only at its next tick.
    screen->updateLives();
}

bool AddHeartLayer::buyLives(int lives, int price) {
    PassGameData* data = PassGameData::getInstance();
    // The lives and their price in one commit: a kill between them would give them free.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    data->addLifeCount(lives);
    // The price goes in as a negative amount: one life adds -5 coins.
    data->addCoinsCount(-price);
    return batch.commit();
}

void AddHeartLayer::fillUp() {
    PassGameData* data = PassGameData::getInstance();
    if (data->getLifeCount() < kMaxLives) {
        // The price is flat: 20 coins whether one life is missing or several.
        if (data->getCoinsCount() < kFillUpPrice) {
            openNoCoins();
        } else if (buyLives(kMaxLives - data->getLifeCount(), kFillUpPrice)) {
            GameAnalytics::onItemPurchase("heart5", 1, kFillUpPrice);
            refreshParentCoins();
            // The event goes out before the dialog leaves the screen.
            analyticsLogEvent("add_heart", {{"type", "full"}});
            removeFromParent();
            // Returning here avoids a second log entry below and any use of the dialog after its
            // removal, which may free it.
            return;
        }
    }
    analyticsLogEvent("add_heart", {{"type", "full"}});
}

void AddHeartLayer::buyOneLife() {
    PassGameData* data = PassGameData::getInstance();
    if (data->getLifeCount() < kMaxLives) {
        if (data->getCoinsCount() < kOneLifePrice) {
            openNoCoins();
        } else if (buyLives(1, kOneLifePrice)) {
            GameAnalytics::onItemPurchase("heart", 1, kOneLifePrice);
            refreshParentCoins();
            // The dialog stays open after a single life, so the offers must be disabled here once
            // the last missing life is bought.
            if (data->getLifeCount() >= kMaxLives) disableOffers();
        }
    }
    analyticsLogEvent("add_heart", {{"type", "one"}});
}

void AddHeartLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (clickedTag(sender)) {
    case kTagClose:
        removeFromParent();
        break;
    case kTagFillUp:
        fillUp();
        break;
    case kTagOneLife:
        buyOneLife();
        break;
    default:
        break;
    }
}

} // namespace passmode
