// One dialog over the adventure game scene in two modes. Out of moves (a level above level 4
// whose moves ran out with its objectives unmet): 5 more moves for 5 coins, giving up, or
// leaving to the level map. Sure to quit (backing out after the first move): playing on or
// giving up. Giving up plays the fail banner, which leads to the fail dialog.
//
// It reaches the screen under it only as a `passmode::LevelPlay` (`addStep`, `showFinishBar`,
// and `updateCoins` as the `CoinsDisplay` it extends), which the adventure game screen hands
// over when it opens it; over a screen that handed over none, buying moves gives and spends
// nothing and giving up only closes. Loaded from "passmode/GameBack.ccbi".
#pragma once

#include "Classes/Screen.h"
#include "Classes/passmode/AdventureDialog.h"
#include "Classes/passmode/LevelPlay.h"
#include "engine/scene/Sprite.h"

namespace passmode {

class LevelState;

class GameBackLayer : public Screen<GameBackLayer, DialogOver<AdventureDialog, LevelPlay>> {
public:
    // The two modes.
    static constexpr int kModeSureQuit = 1;
    static constexpr int kModeNoMoves = 2;
    // Button tags of `layerButtons`: what they do depends on the mode.
    enum Tag { kTagLeave = 0, kTagContinue = 1, kTagGiveUp = 2 };
    // 5 more moves cost 5 coins.
    static constexpr int kExtraMoves = 5;
    static constexpr int kExtraMovesPrice = 5;
    // The item the extra moves are reported as.
    static constexpr const char* kExtraMovesItem = "plus5";

    // Loads the dialog in a mode with the level's snapshot (kept, not owned: the game scene
    // owns it and outlives the dialog), unattached; null when its layout cannot be read.
    static GameBackLayer* getLayer(int mode, LevelState* state);

    int mode() const { return mode_; }
    LevelState* levelState() const { return state_; }

    // Shows the headline and the price of the mode.
    void onEnter() override;
    void onButtonClicked(sugar::Ref* sender, unsigned event) override;

private:
    friend Screen;
    void onLoaded();
    void buyExtraMoves();
    void giveUp();

    int mode_ = kModeNoMoves;
    LevelState* state_ = nullptr;
    sugar::RefPtr<sugar::Node> layerTargets_, nodeContinuePrice_;
    sugar::RefPtr<sugar::Sprite> lbText_;

    static constexpr ScreenLayout kLayout{"passmode::GameBackLayer", "GameBack",
                                          "passmode/GameBack.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GameBackLayer::layerButtons_>("layerButtons"),
        member<&GameBackLayer::layerTargets_>("layerTargets"),
        member<&GameBackLayer::lbText_>("lbText"),
        member<&GameBackLayer::nodeContinuePrice_>("nodeContinuePrice"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &GameBackLayer::onButtonClicked}};
};

using GameBackLayerLoader = sugar::NodeLoaderFor<GameBackLayer>;

} // namespace passmode
