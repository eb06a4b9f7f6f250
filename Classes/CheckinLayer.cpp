/*
 * Sorts a dialog's button taps by tag and pays coins in two ways. The daily gift runs over the
 * network: checkin sends the request, and onHttpRequestCompleted turns the reply into a toast and
 * sets the button's state. The share and rate gifts are claimed at the tap, when giftsOffered
 * agrees and claimOneTimeGift grants them. onLoaded must run first, as it reads the configuration
 * into rateInfo_, which giftsOffered depends on.
 */
#include "Classes/CheckinLayer.h"

#include "Classes/CoinGifts.h"
#include "Classes/GameData.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpResponse.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

namespace {

constexpr float kToastSeconds = 1;

} // namespace

void CheckinLayer::onLoaded() {
    collectButtons(nodes_);
    setLocalizedText(lbShare_, "checkin_share");
    setLocalizedText(lbRate_, "checkin_rate");
    setLocalizedText(lbRateInfo_, "task_rate_info");
    if (lbRateInfo_) lbRateInfo_->setVisible(false);
    // Replaces the text set above, so it has to come after it.
    if (analyticsConfigIsOn("showHaoping")) setLocalizedText(lbRateInfo_, "task_rate_info_good");
    if (analyticsConfigIsOn("showRateInfo")) rateInfo_ = true;
    // giftsOffered reads rateInfo_, so this follows the line that sets it.
    if (giftsOffered() && lbRateInfo_) lbRateInfo_->setVisible(true);
}

bool CheckinLayer::giftsOffered() const {
    return GameData::getInstance()->getMaxLevel() > kGiftMinStage && rateInfo_;
}

void CheckinLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (clickedTag(sender)) {
    case kTagClose:
        updateLayerCoinsShow();
        removeFromParent();
        break;
    case kTagCheckin:
        checkin();
        // Keeps the button off while the reply is awaited, so a second tap sends no second
        // request.
        setButtonEnable(false);
        analyticsLogEvent("checkin_checkin");
        break;
    case kTagShare:
        startShare();
        analyticsLogEvent("checkin_share");
        // Claimed right after the hand-over, without a result from the share. The reward is
        // reported just when the claim says Granted, so sharing again reports nothing more.
        if (giftsOffered() && claimOneTimeGift(kSharedKey, kGiftCoins) == Claim::Granted)
            GameAnalytics::onReward(kGiftCoins, "分享");
        break;
    case kTagRate:
        sendRateToHost();
        analyticsLogEvent("checkin_rate");
        if (giftsOffered() && claimOneTimeGift(kRatedKey, kGiftCoins) == Claim::Granted)
            GameAnalytics::onReward(kGiftCoins, "评分");
        break;
    default:
        break;
    }
}

void CheckinLayer::checkin() {
    sendCheckinRequest(
        this,
        [this](sugar::HttpClient* client, sugar::HttpResponse* response) {
            onHttpRequestCompleted(client, response);
        },
        kRequestTag);
}

void CheckinLayer::onHttpRequestCompleted(sugar::HttpClient*, sugar::HttpResponse* response) {
    switch (claimDailyCheckin(response)) {
    case Claim::Failed:
        // Stays disabled: trying again takes closing and reopening the dialog.
        setButtonEnable(false);
        showToast(localizedText("checkin_network_fail"), kToastSeconds);
        return;
    case Claim::Granted:
        showToast(localizedTextWithNumber("checkin_success", kCheckinCoins), kToastSeconds);
        updateLayerCoinsShow();
        break;
    case Claim::AlreadyHad:
        showToast(localizedText("checkin_had"), kToastSeconds);
        break;
    }
    // Reached after Granted and AlreadyHad, since Failed returns above.
    setButtonEnable(true);
}

void CheckinLayer::setButtonEnable(bool enabled) {
    if (!nodes_) return;
    // A missing child or one of another type makes the cast null, and nothing happens.
    if (auto* button = dynamic_cast<sugar::ControlButton*>(nodes_->getChildByTag(kTagCheckin)))
        button->setEnabled(enabled);
}

void CheckinLayer::startShare() {
    sendShareToHost();
}

void CheckinLayer::showToast(const std::string& text, float seconds) {
    Toast::showOverParent(this, text, seconds);
}
