// The small dialog the level map opens for an unlocked level: the level's name, the stars
// already earned on it, what it asks for (the pieces to collect with their counts, and the
// moves it gives), and buttons to play it or to close. Whether the level may be played
// is the map's decision. Loaded from "passmode/LevelDetailLayer.ccbi".
//
// `passmode::LevelDetailLayer` and `passmode::AddHeartLayer`: the level's stars and play button,
// and buying lives (no coins: `NoCoinsLayout` over the map at 100, so the check-in opens above
// the lives dialog).
#pragma once

#include "Classes/ModalDialog.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"

namespace sugar {
class Label;
}

namespace passmode {

class LevelItem;

class LevelDetailLayer : public ModalDialog,
                         public sugar::MemberAssigner,
                         public sugar::SelectorResolver,
                         public sugar::NodeLoadedListener {
public:
    enum Tag { kTagClose = 0, kTagPlay = 1 };
    static constexpr int kStarCount = 3;

    static LevelDetailLayer* create();
    bool init();
    const char* className() const override { return "passmode::LevelDetailLayer"; }
    // Adds "level".
    void describe(sugar::ValueMap& out) const override;

    // Loads the dialog for the level (the map has just made it the current level).
    static LevelDetailLayer* getLayer(int level);

    bool assignMember(sugar::Ref* target, const char* memberName, sugar::Node* node) override;
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target,
                                                 const char* selectorName) override;
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target,
                                                   const char* selectorName) override;
    void onNodeLoaded(sugar::Node* node, sugar::NodeLoader* loader) override;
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
};

class LevelDetailLayerLoader : public sugar::NodeLoaderFor<LevelDetailLayer> {
public:
    static LevelDetailLayerLoader* loader() {
        return sugar::createAutoreleased<LevelDetailLayerLoader>();
    }
};

} // namespace passmode
