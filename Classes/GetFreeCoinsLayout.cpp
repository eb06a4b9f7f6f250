/*
 * Runs the dialog where the player earns free coins. Loading sets the texts, decides from the
 * online configuration and the device language which buttons show, and then closes the gaps
 * between them. A tap goes through one handler that picks the way by the button's tag. The
 * one-time ways send a request to the host and claim their gift at once, while the check-in claims
 * only when the service's reply arrives. Each granted claim is reported to the game analytics.
 */
#include "Classes/GetFreeCoinsLayout.h"

#include "Classes/CoinGifts.h"
#include "Classes/GameScene.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/HostBridge.h"
#include "engine/actions/CallFunc.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/HttpResponse.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

#include <vector>

namespace {

constexpr float kToastSeconds = 1;
// The ways beyond the check-in show only with a "showRate" above this.
constexpr int kShowRateThreshold = 7;
constexpr float kConfiguredTitleSize = 16;

} // namespace

// The callbacks are registered with this dialog as their target, so the group must be gone before
// the object is. The dialog drops the group even when no button ever registered one.
GetFreeCoinsLayout::~GetFreeCoinsLayout() {
    HostBridge::unregisterGroup(kCallbackGroup);
}

// Null when the layout bound no list or the list has no child with that tag, so callers check the
// result.
sugar::Node* GetFreeCoinsLayout::button(int tag) const {
    return nodes_ ? nodes_->getChildByTag(tag) : nullptr;
}

void GetFreeCoinsLayout::showButton(int tag, bool shown) {
    if (sugar::Node* node = button(tag)) node->setVisible(shown);
}

void GetFreeCoinsLayout::onLoaded() {
    collectButtons(nodes_);
    setLocalizedText(lbTitle_, "free_coins_title");
    setLocalizedText(lbInfo_, "free_coins_info");

    const bool chinese = sugar::Device::isChinese();
    showButton(kTagRecommended, false);
    // An empty title leaves the button with the title from the layout. The title alone does not
    // show the button, since that depends on the rate below.
    const std::string title = analyticsConfig(chinese ? "apktitle" : "apktitle_en");
    if (!title.empty()) {
        if (auto* rec = dynamic_cast<sugar::ControlButton*>(button(kTagRecommended))) {
            // A configured title may hold any character; the bitmap font has only the game's.
            rec->setTitleBitmapFontForState("", sugar::ControlState::Normal);
            rec->setTitleTTF("Helvetica");
            rec->setTitleTTFSize(kConfiguredTitleSize);
            rec->setTitleForState(title, sugar::ControlState::Normal);
        }
    }

    for (int tag : {kTagRate, kTagShare, kTagFollow}) showButton(tag, false);
    // The comparison is strict: 7 keeps these ways hidden, 8 shows them. The check-in button is
    // not in either loop, so it stays as the layout has it.
    if (leadingInteger(analyticsConfig("showRate")) > kShowRateThreshold)
        for (int tag : {kTagRate, kTagShare, kTagFollow, kTagRecommended}) showButton(tag, true);
    // Weibo is a Chinese service.
    if (!chinese) showButton(kTagFollow, false);
    // Has to come after the last visibility change, because it moves only the buttons that are
    // visible at this point.
    closeUpList();
}

void GetFreeCoinsLayout::closeUpList() {
    if (!nodes_) return;
    // The ways offered take the list's places from the top, so a hidden way leaves no gap.
    std::vector<sugar::Node*> ways;
    // Places are collected for hidden ways too, so there are at least as many places as visible
    // ways and the index below cannot run past the end.
    std::vector<sugar::Vec2> places;
    for (sugar::Node* child : nodes_->getChildren()) {
        if (!dynamic_cast<sugar::ControlButton*>(child) || child->getTag() == kTagClose) continue;
        ways.push_back(child);
        places.push_back(child->getPosition());
    }
    // With ways A, B, C at places 0, 1, 2 and B hidden, A keeps place 0 and C moves to place 1. B
    // is not moved, so it then shares place 1 with C; a second run would start from these moved
    // positions and not from the layout's.
    size_t next = 0;
    for (sugar::Node* way : ways)
        if (way->isVisible()) way->setPosition(places[next++]);
}

void GetFreeCoinsLayout::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (senderTag(sender)) {
    case kTagRate:
        onRateClicked();
        break;
    case kTagShare:
        onShareClicked();
        break;
    case kTagFollow:
        onFollowWeiboClicked();
        break;
    case kTagCheckin:
        checkin();
        break;
    case kTagRecommended:
        onRecClicked();
        break;
    case kTagClose:
        if (GameScene* classic = screenRole()) classic->updateCoins();
        // The removal runs as an action, not inside the click, so the dialog is not taken down
        // while its own button is still handling the touch.
        runAction(sugar::CallFunc::create([this] { removeMe(); }));
        break;
    default:
        break;
    }
}

void GetFreeCoinsLayout::onRateClicked() {
    // The flag keeps repeated taps on one dialog from registering the callback again.
    if (!ratedRegistered_) {
        HostBridge::registerCallback(kCallbackGroup, "onRated", &GetFreeCoinsLayout::onRated, this);
        ratedRegistered_ = true;
    }
    sendRateToHost();
    // The claim decides the reward: a repeated tap still sends the request to the host, but only a
    // granted claim is reported.
    if (claimOneTimeGift(kRatedKey, kGiftCoins) == Claim::Granted)
        GameAnalytics::onReward(kGiftCoins, "评分");
}

void GetFreeCoinsLayout::onShareClicked() {
    if (!sharedRegistered_) {
        HostBridge::registerCallback(kCallbackGroup, "onShared", &GetFreeCoinsLayout::onShared,
                                     this);
        sharedRegistered_ = true;
    }
    sendShareToHost();
    if (claimOneTimeGift(kSharedKey, kGiftCoins) == Claim::Granted)
        GameAnalytics::onReward(kGiftCoins, "分享");
}

void GetFreeCoinsLayout::onFollowWeiboClicked() {
    HostBridge::send("startFollowWeibo");
    // Unlike rating and sharing, a repeated claim here gets a toast, so the player sees why no
    // coins came.
    const Claim claim = claimOneTimeGift(kFollowedWeiboKey, kGiftCoins);
    if (claim == Claim::Granted)
        GameAnalytics::onReward(kGiftCoins, "关注");
    else if (claim == Claim::AlreadyHad)
        showToast("已关注", kToastSeconds);
}

void GetFreeCoinsLayout::checkin() {
    // No coins are given here; the reply comes back through the lambda and is settled in
    // onHttpRequestCompleted.
    sendCheckinRequest(
        this,
        [this](sugar::HttpClient* client, sugar::HttpResponse* response) {
            onHttpRequestCompleted(client, response);
        },
        "");
}

void GetFreeCoinsLayout::onRecClicked() {
    const std::string key = analyticsConfig("apkkey");
    const std::string url = analyticsConfig("apkurl");
    const std::string coins = analyticsConfig("apkcoins");
    // All three settings must be present before anything is sent, though the host receives only
    // the address.
    if (key.empty() || url.empty() || coins.empty()) return;
    HostBridge::send("startRec", {{"apkurl", url}});
}

void GetFreeCoinsLayout::onHttpRequestCompleted(sugar::HttpClient*, sugar::HttpResponse* response) {
    // The claim is made from the reply itself, and its result picks the toast. A failed claim is
    // shown as a network failure and reports no reward.
    switch (claimDailyCheckin(response)) {
    case Claim::Failed:
        showToast(localizedText("checkin_network_fail"), kToastSeconds);
        break;
    case Claim::Granted:
        // Shown as it stands: the text names the amount itself.
        showToast(localizedText("checkin_success"), kToastSeconds);
        GameAnalytics::onReward(kCheckinCoins, "签到");
        break;
    case Claim::AlreadyHad:
        showToast(localizedText("checkin_had"), kToastSeconds);
        break;
    }
}

void GetFreeCoinsLayout::removeMe() {
    removeFromParent(true);
}

void GetFreeCoinsLayout::showToast(const std::string& text, float seconds) {
    Toast::show(this, text, seconds);
}

// Nothing is left to do on the host's answer, as the gift was claimed when the request was sent.
void GetFreeCoinsLayout::onRated(sugar::Node*, const sugar::ValueMap*) {}

void GetFreeCoinsLayout::onShared(sugar::Node*, const sugar::ValueMap*) {}
