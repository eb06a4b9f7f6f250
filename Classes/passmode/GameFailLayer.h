// The dialog over the adventure game scene after a lost or given-up level: the level's number
// and the way on (the level map, a retry, or a move on to the next level).
// Loaded from "passmode/GameFailLayer.ccbi".
#pragma once

#include "Classes/Screen.h"
#include "Classes/passmode/AdventureDialog.h"
#include "engine/scene/BitmapLabel.h"

namespace passmode {

class GameFailLayer : public Screen<GameFailLayer, AdventureDialog> {
public:
    // Button tags of `layerButtons`.
    enum Tag { kTagMap = 0, kTagRetry = 1, kTagNext = 2 };

    void onButtonClicked(sugar::Ref* sender, unsigned event) override;

private:
    friend Screen;
    void onLoaded();

    sugar::RefPtr<sugar::BitmapLabel> lbTitle_;

    static constexpr ScreenLayout kLayout{"passmode::GameFailLayer", "GameFailLayer",
                                          "passmode/GameFailLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GameFailLayer::layerButtons_>("layerButtons"),
        member<&GameFailLayer::lbTitle_>("lbTitle"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &GameFailLayer::onButtonClicked}};
};

using GameFailLayerLoader = sugar::NodeLoaderFor<GameFailLayer>;

} // namespace passmode
