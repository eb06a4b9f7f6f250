// The daily check-in dialog: 5 coins once a day, judged by the online service's clock in the
// device's time zone, and 10 coins once ever for sharing and for rating the game (from stage 7 on,
// when the online configuration offers the rate info). Every request for more coins ends here.
// Loaded from "CheckinLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"

#include <string>

namespace sugar {
class HttpClient;
class HttpResponse;
class Label;
} // namespace sugar

class CheckinLayer : public Screen<CheckinLayer, ModalDialog> {
public:
    // Button tags inside `nodes`.
    enum Tag { kTagClose = 0, kTagCheckin = 1, kTagShare = 2, kTagRate = 3 };
    // Coins of the share and of the rate gift.
    static constexpr int kGiftCoins = 10;
    // The share and rate gifts need a classic stage above this one.
    static constexpr int kGiftMinStage = 6;
    // Depth of the dialog over the level map and the screen that ran out of coins.
    static constexpr int kZOrder = 200;
    // The local tag of the check-in request.
    static constexpr const char* kRequestTag = "no";

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // Asks the service for today; the reply decides the daily gift.
    void checkin();
    void onHttpRequestCompleted(sugar::HttpClient* client, sugar::HttpResponse* response);
    // Enables or disables the check-in button.
    void setButtonEnable(bool enabled);
    void startShare();
    // A toast on the dialog's parent; nothing when the dialog has no parent (closed).
    void showToast(const std::string& text, float seconds);

    // Whether the online configuration offers the share and rate gifts ("showRateInfo").
    bool showsRateInfo() const { return rateInfo_; }

private:
    // The share and rate gifts' common rule.
    bool giftsOffered() const;

    sugar::RefPtr<sugar::Node> nodes_;
    sugar::RefPtr<sugar::Label> lbShare_, lbRate_, lbRateInfo_;
    bool rateInfo_ = false;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"CheckinLayer", "CheckinLayer", "CheckinLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&CheckinLayer::nodes_>("nodes"),
        member<&CheckinLayer::lbShare_>("lbShare"),
        member<&CheckinLayer::lbRate_>("lbRate"),
        member<&CheckinLayer::lbRateInfo_>("lbRateInfo"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &CheckinLayer::onButtonClicked},
    };
};

using CheckinLayerLoader = sugar::NodeLoaderFor<CheckinLayer>;
