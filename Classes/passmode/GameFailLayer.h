// The dialog over the adventure game scene after a lost or given-up level: the level's number
// and the way on (the level map, a retry, or a move on to the next level).
// Loaded from "passmode/GameFailLayer.ccbi".
#pragma once

#include "Classes/passmode/AdventureDialog.h"
#include "engine/layout/NodeLoader.h"

namespace sugar {
class BitmapLabel;
}

namespace passmode {

class GameFailLayer : public AdventureDialog {
public:
    // Button tags of `layerButtons`.
    enum Tag { kTagMap = 0, kTagRetry = 1, kTagNext = 2 };

    static GameFailLayer* create();
    bool init();
    const char* className() const override { return "passmode::GameFailLayer"; }

    // Loads the dialog, unattached; null when its layout cannot be read.
    static GameFailLayer* getLayer();

    void onButtonClicked(sugar::Ref* sender, unsigned event) override;

protected:
    bool assignOwnMember(const char* name, sugar::Node* node) override;
    void onDialogLoaded() override;

private:
    sugar::RefPtr<sugar::BitmapLabel> lbTitle_;
};

class GameFailLayerLoader : public sugar::NodeLoaderFor<GameFailLayer> {
public:
    static GameFailLayerLoader* loader() {
        return sugar::createAutoreleased<GameFailLayerLoader>();
    }
};

} // namespace passmode
