// The classic screen's free coins dialog: 5 coins once ever for rating, sharing and following
// the game's Weibo account, 5 coins a day for checking in, and a recommended app handed to the
// host. The online configuration decides which ways are offered. Loaded from
// "GetFreeCoinsLayout.ccbi". The classic screen opens it and hands itself over, for the close
// button to refresh its coins; over any other screen the close refreshes nothing.
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "engine/base/Value.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"

#include <string>

namespace sugar {
class HttpClient;
class HttpResponse;
} // namespace sugar

class GameScene;

class GetFreeCoinsLayout : public Screen<GetFreeCoinsLayout, DialogOver<ModalDialog, GameScene>> {
public:
    // Button tags inside `nodes`.
    enum Tag {
        kTagRate = 1,
        kTagShare = 2,
        kTagFollow = 3,
        kTagCheckin = 4,
        kTagRecommended = 5,
        kTagClose = 7,
    };
    // Coins of each gift.
    static constexpr int kGiftCoins = 5;
    // The group its host callbacks are registered under.
    static constexpr const char* kCallbackGroup = "GetFreeCoinsLayoutSelectors";

    ~GetFreeCoinsLayout() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    void onRateClicked();
    void onShareClicked();
    void onFollowWeiboClicked();
    // Asks the service for today; the reply decides the daily gift.
    void checkin();
    void onRecClicked();
    void onHttpRequestCompleted(sugar::HttpClient* client, sugar::HttpResponse* response);
    // Leaves the parent, with cleanup.
    void removeMe();
    // A toast on the dialog itself: it goes when the dialog goes.
    void showToast(const std::string& text, float seconds);

    // The host's answers; the gifts never wait for them.
    void onRated(sugar::Node* node, const sugar::ValueMap* data);
    void onShared(sugar::Node* node, const sugar::ValueMap* data);

private:
    sugar::Node* button(int tag) const;
    void showButton(int tag, bool shown);
    void closeUpList();

    sugar::RefPtr<sugar::Node> nodes_;
    sugar::RefPtr<sugar::BitmapLabel> lbTitle_;
    sugar::RefPtr<sugar::Label> lbInfo_;
    bool ratedRegistered_ = false, sharedRegistered_ = false;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"GetFreeCoinsLayout", "GetFreeCoinsLayout",
                                          "GetFreeCoinsLayout.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GetFreeCoinsLayout::nodes_>("nodes"),
        member<&GetFreeCoinsLayout::lbTitle_>("lbTitle"),
        member<&GetFreeCoinsLayout::lbInfo_>("lbInfo"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &GetFreeCoinsLayout::onButtonClicked},
    };
};

using GetFreeCoinsLayoutLoader = sugar::NodeLoaderFor<GetFreeCoinsLayout>;
