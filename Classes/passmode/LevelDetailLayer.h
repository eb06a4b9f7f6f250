// The small dialog the level map opens for an unlocked level: the level's name, the stars
// already earned on it, what it asks for (the pieces to collect with their counts, and the
// moves it gives), and buttons to play it or to close. Whether the level may be played
// is the map's decision. Loaded from "passmode/LevelDetailLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "engine/scene/Label.h"

namespace passmode {

class LevelItem;

class LevelDetailLayer : public Screen<LevelDetailLayer, ModalDialog> {
public:
    enum Tag { kTagClose = 0, kTagPlay = 1 };
    static constexpr int kStarCount = 3;

    // Adds "level".
    void describe(sugar::ValueMap& out) const override;

    // Loads the dialog for the level (the map has just made it the current level).
    static LevelDetailLayer* getLayer(int level);

    void onEnter() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    int getLevel() const { return level_; }

    // Objective cells drawn into layerTargets: a piece and its count, this far apart.
    static constexpr float kTargetSpacing = 56;

private:
    void showTargets(const LevelItem& item);

    sugar::RefPtr<sugar::Node> layerButtons_, starLayer_, layerTargets_;
    sugar::RefPtr<sugar::Label> lbScoreTarget_, lbTargetType_, lbTitle_, lbMoves_;
    int level_ = 0;

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"passmode::LevelDetailLayer", "LevelDetailLayer",
                                          "passmode/LevelDetailLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&LevelDetailLayer::layerButtons_>("layerButtons"),
        member<&LevelDetailLayer::starLayer_>("starLayer"),
        member<&LevelDetailLayer::lbScoreTarget_>("lbScoreTarget"),
        member<&LevelDetailLayer::lbTargetType_>("lbTargetType"),
        member<&LevelDetailLayer::lbTitle_>("lbTitle"),
        member<&LevelDetailLayer::layerTargets_>("layerTargets"),
        member<&LevelDetailLayer::lbMoves_>("lbMoves"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &LevelDetailLayer::onButtonClicked},
    };
};

using LevelDetailLayerLoader = sugar::NodeLoaderFor<LevelDetailLayer>;

} // namespace passmode
