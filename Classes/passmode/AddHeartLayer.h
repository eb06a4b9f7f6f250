// The lives dialog: all missing lives for 20 coins, or one life for 5, lives and coins in one
// commit. With too few coins it opens the no-coins hand-over over the screen below at
// `kNoCoinsZOrder` (so the daily check-in it leads to opens above the lives dialog), and stays.
// The level map opens it as its `LivesDisplay`, which each purchase refreshes.
// Loaded from "passmode/AddHeartLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "Classes/passmode/LivesDisplay.h"
#include "engine/scene/Label.h"

namespace passmode {

class AddHeartLayer : public Screen<AddHeartLayer, DialogOver<ModalDialog, LivesDisplay>> {
public:
    enum Tag { kTagClose = 0, kTagFillUp = 1, kTagOneLife = 2 };
    static constexpr int kFillUpPrice = 20;
    static constexpr int kOneLifePrice = 5;
    // Depth of the no-coins hand-over on the screen below.
    static constexpr int kNoCoinsZOrder = 100;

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

    friend Screen;
    void onLoaded();

    static constexpr ScreenLayout kLayout{"passmode::AddHeartLayer", "AddHeartLayer",
                                          "passmode/AddHeartLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&AddHeartLayer::layerButtons_>("layerButtons"),
        member<&AddHeartLayer::lbInfo_>("lbInfo"),
    };
    static constexpr Control kControls[] = {
        {"onButtonClicked", &AddHeartLayer::onButtonClicked},
    };
};

using AddHeartLayerLoader = sugar::NodeLoaderFor<AddHeartLayer>;

} // namespace passmode
