#include "Classes/passmode/GameBackLayer.h"

#include "Classes/NoCoinsLayout.h"
#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/scene/Sprite.h"

namespace passmode {

namespace {

constexpr const char* kNoMovesHeadline = "text/text_no_moves.png";
constexpr const char* kSureQuitHeadline = "text/text_sure_quit.png";
// The no-coins dialog goes on the scene under this dialog at this depth; the check-in dialog
// it hands over to comes above both.
constexpr int kNoCoinsZOrder = 0;

} // namespace

GameBackLayer* GameBackLayer::getLayer(int mode, LevelState* state) {
    GameBackLayer* dialog = Screen::getLayer();
    if (!dialog) return nullptr;
    dialog->mode_ = mode;
    dialog->state_ = state;
    return dialog;
}

void GameBackLayer::onLoaded() {
    setUpButtons();
    if (lbText_) lbText_->setSpriteFrame(kNoMovesHeadline);
}

void GameBackLayer::onEnter() {
    Screen::onEnter();
    const bool noMoves = mode_ == kModeNoMoves;
    if (lbText_) lbText_->setSpriteFrame(noMoves ? kNoMovesHeadline : kSureQuitHeadline);
    if (nodeContinuePrice_) nodeContinuePrice_->setVisible(noMoves);
}

void GameBackLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    const int tag = clickedTag(sender);
    if (mode_ != kModeNoMoves) {
        // Sure to quit: both first buttons go back to the level as it was.
        if (tag == kTagLeave || tag == kTagContinue)
            removeFromParent();
        else if (tag == kTagGiveUp)
            giveUp();
        return;
    }
    switch (tag) {
    case kTagLeave:
        // Neither won nor given up: straight to the map, with no fail dialog.
        removeFromParent();
        showLevelMap();
        break;
    case kTagContinue:
        buyExtraMoves();
        break;
    case kTagGiveUp:
        giveUp();
        analyticsLogEvent("add_five_step", {{"type", "cancel"}});
        break;
    default:
        break;
    }
}

void GameBackLayer::buyExtraMoves() {
    PassGameData* data = PassGameData::getInstance();
    bool bought = false;
    if (data->getCoinsCount() >= kExtraMovesPrice) {
        if (LevelPlay* play = screenRole()) {
            play->addStep(kExtraMoves);
            bought = true;
            data->addCoinsCount(-kExtraMovesPrice);
            play->updateCoins();
            GameAnalytics::onItemPurchase(kExtraMovesItem, 1, kExtraMovesPrice);
            GameAnalytics::onItemUse(kExtraMovesItem, 1);
        }
        removeFromParent();
    } else if (sugar::Node* parent = getParent()) {
        // This dialog stays under the check-in dialog, for when the player has coins.
        if (NoCoinsLayout* noCoins = NoCoinsLayout::getLayer())
            parent->addChild(noCoins, kNoCoinsZOrder);
    }
    analyticsLogEvent("add_five_step", {{"type", bought ? "confirm_yes" : "confirm_no"}});
}

void GameBackLayer::giveUp() {
    // The banner first: it is what leads on to the fail dialog once this one is gone.
    if (LevelPlay* play = screenRole()) play->showFinishBar(false);
    removeFromParent();
}

} // namespace passmode
