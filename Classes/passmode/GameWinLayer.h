// The dialog over the adventure game scene after a won level: the level's number, the score
// just made, the level's best stars appearing one by one, and the way on (the level map, the
// next level, a replay). Next leads to the map when the next level is out of reach: the newest
// level without a life, or one the win did not unlock (the store could not keep it).
//
// It reaches the screen under it only as a `passmode::LevelPlay`, which the adventure game
// screen hands over when it opens it. It is a `ShareCallback` for its life: the first finished
// share of each level pays 3 coins ("lvs_%d"), coins and mark in one commit. Its stars are the
// level's best as stored, revealed by delayed calls on the dialog, so they stop with it.
// Loaded from "passmode/GameWinLayer.ccbi".
#pragma once

#include "Classes/Screen.h"
#include "Classes/bridge/ShareCallback.h"
#include "Classes/passmode/AdventureDialog.h"
#include "Classes/passmode/LevelPlay.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"

namespace passmode {

class GameWinLayer : public Screen<GameWinLayer, DialogOver<AdventureDialog, LevelPlay>>,
                     public ShareCallback {
public:
    // Button tags of `layerButtons`.
    enum Tag { kTagMap = 0, kTagNext = 1, kTagReplay = 2 };
    // Coins the first finished share of each level earns.
    static constexpr int kShareCoins = 3;
    // Seconds before the first star shows, and between stars.
    static constexpr float kStarDelay = 0.3f;
    // The reason the share reward is reported with.
    static constexpr const char* kShareRewardReason = "关卡分享";

    // Loads the dialog, unattached; null when its layout cannot be read. The game scene passes
    // 0; the argument changes nothing.
    static GameWinLayer* getLayer(int unused = 0);

    // Starts showing the stars of the current level's best score.
    void onEnter() override;
    void onButtonClicked(sugar::Ref* sender, unsigned event) override;
    // Shows star `index` with a sparkle and its sound.
    void onShowStar(int index);
    // The host finished a share: 200 is a share that went out.
    void onUmShared(int code, const std::string& message) override;

    sugar::Node* starLayer() const { return starLayer_; }

private:
    friend Screen;
    void onLoaded();
    void playNextLevel();

    sugar::RefPtr<sugar::Node> starLayer_;
    sugar::RefPtr<sugar::Label> lbScore_, lbCoins_;
    sugar::RefPtr<sugar::BitmapLabel> lbTitle_;

    static constexpr ScreenLayout kLayout{"passmode::GameWinLayer", "GameWinLayer",
                                          "passmode/GameWinLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GameWinLayer::layerButtons_>("layerButtons"),
        member<&GameWinLayer::starLayer_>("starLayer"),
        member<&GameWinLayer::lbScore_>("lbScore"),
        member<&GameWinLayer::lbCoins_>("lbCoins"),
        member<&GameWinLayer::lbTitle_>("lbTitle"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &GameWinLayer::onButtonClicked}};
};

using GameWinLayerLoader = sugar::NodeLoaderFor<GameWinLayer>;

} // namespace passmode
