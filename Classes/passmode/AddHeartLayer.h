// The lives dialog: all missing lives for 20 coins, or one life for 5. With too few coins it
// opens the no-coins hand-over (and so the daily check-in) over the screen below, and stays.
// The level map opens it as its `LivesDisplay`, which each purchase refreshes.
// Loaded from "passmode/AddHeartLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/passmode/LivesDisplay.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"

namespace sugar {
class Label;
}

namespace passmode {

class AddHeartLayer : public DialogOver<ModalDialog, LivesDisplay>,
                      public sugar::MemberAssigner,
                      public sugar::SelectorResolver,
                      public sugar::NodeLoadedListener {
public:
    enum Tag { kTagClose = 0, kTagFillUp = 1, kTagOneLife = 2 };
    static constexpr int kFillUpPrice = 20;
    static constexpr int kOneLifePrice = 5;
    // Depth of the no-coins hand-over on the screen below.
    static constexpr int kNoCoinsZOrder = 100;

    static AddHeartLayer* create();
    bool init();
    const char* className() const override { return "passmode::AddHeartLayer"; }

    // Loads the dialog from its layout; null when it cannot be read.
    static AddHeartLayer* getLayer();

    bool assignMember(sugar::Ref* target, const char* memberName, sugar::Node* node) override;
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target,
                                                 const char* selectorName) override;
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target,
                                                   const char* selectorName) override;
    void onNodeLoaded(sugar::Node* node, sugar::NodeLoader* loader) override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);

private:
    void fillUp();
    void buyOneLife();
    // Adds the lives and takes their price, both or neither; whether it was stored.
    bool buyLives(int lives, int price);
    // Disables both offers (lives are full).
    void disableOffers();
    // The no-coins hand-over on the screen below; this dialog stays under it.
    void openNoCoins();
    // The screen below shows the new balance and lives.
    void refreshParentCoins();

    sugar::RefPtr<sugar::Node> layerButtons_;
    sugar::RefPtr<sugar::Label> lbInfo_;
};

class AddHeartLayerLoader : public sugar::NodeLoaderFor<AddHeartLayer> {
public:
    static AddHeartLayerLoader* loader() {
        return sugar::createAutoreleased<AddHeartLayerLoader>();
    }
};

} // namespace passmode
