// The main menu, the first screen (host/ScreenHooks.h opens it): the best classic score, the
// way into both modes, the secondary menu (feedback, more games, gift code), the help panel,
// and, when the online configuration allows, the daily check-in and a full-screen ad. Loaded
// from "MainScene.ccbi". The check-in dialog it opens by itself is `CheckinLayer::getLayer`
// unless a test puts a stand-in in `MainScene::setCheckinDialogFactory`.
#pragma once

#include "Classes/MenuFocus.h"
#include "Classes/Screen.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <functional>

namespace sugar {
class Scene;
} // namespace sugar

class MainScene : public Screen<MainScene> {
public:
    // Menu item tags.
    enum Tag {
        kTagClassic = 0,
        kTagFeedback = 1,
        kTagMoreGames = 2,
        kTagCode = 3,
        kTagAdventure = 4,
        kTagMoreMenu = 5,
        kTagHelp = 6,
    };
    // How long after entering the check-in opener looks at the configuration again.
    static constexpr float kCheckinDelaySeconds = 0.6f;
    // Depth of the dialogs the menu opens.
    static constexpr int kDialogZOrder = 50;

    ~MainScene() override;

    // What makes the daily check-in dialog the menu opens by itself: CheckinLayer::getLayer
    // unless a test puts a stand-in here (null restores the real dialog). The stand-in lasts as
    // long as the game context (GameContext owns the `CheckinDialogMaker`).
    using DialogFactory = std::function<sugar::Node*()>;
    static void setCheckinDialogFactory(DialogFactory factory);

    // A new scene holding the menu loaded from its layout file (`getLayer()`), or the page
    // that the game's files are damaged.
    static sugar::Scene* scene();

    // Shows or hides the secondary menu's items; when shown, the rate item only with
    // showRateItem and the gift-code item only with showCodeItem. The state is remembered.
    void setBottomMenuVisible(bool visible);
    bool isBottomMenuVisible() const { return bottomMenuVisible_; }
    bool showsRateItem() const { return showRateItem_; }
    bool showsCodeItem() const { return showCodeItem_; }

    // Every menu item's handler, switching on the item's tag.
    void onMenuClicked(sugar::Ref* sender);
    // The help panel's button: the panel goes, the menu takes touches again.
    void onHelpConfirm(sugar::Ref* sender, unsigned event);

    void onEnter() override;
    // Back on the main menu ends the program.
    void keyBackClicked() override;
    // With a keyboard: Tab and the arrows move a focus (the item's pressed look) over the menu
    // items shown, Enter and Space press it (Classic when nothing has the focus); over the help
    // panel Enter, Space and Escape close it as its button does.
    bool keyPressed(sugar::Key key, bool shift) override;

private:
    friend Screen;
    void onLoaded();
    void showHelp(bool shown);
    // After the delay: the check-in dialog, when the configuration still asks for it.
    void openCheckinIfConfigured();

    sugar::RefPtr<sugar::Label> lblHighScore_, lbFeedback_, lbMore_, lbHelp_, lbNewGame_;
    sugar::RefPtr<sugar::Label> lbAdventure_, lbCode_;
    sugar::RefPtr<sugar::Layer> layerHelp_;
    MenuFocus focus_;
    sugar::RefPtr<sugar::Label> lbHelpTitle_, lbHelpContent_;
    sugar::RefPtr<sugar::ControlButton> btnHelpOk_;
    sugar::RefPtr<sugar::Menu> menu_, menuBottom_;
    sugar::RefPtr<sugar::Node> nodeCenter_;

    bool bottomMenuVisible_ = false;
    bool showRateItem_ = false;
    bool showCodeItem_ = false;

    static constexpr ScreenLayout kLayout{"MainScene", "MainScene", "MainScene.ccbi"};
    static constexpr Member kMembers[] = {
        member<&MainScene::lblHighScore_>("lblHighScore"),
        member<&MainScene::lbFeedback_>("lbFeedback"),
        member<&MainScene::lbMore_>("lbMore"),
        member<&MainScene::lbHelp_>("lbHelp"),
        member<&MainScene::lbNewGame_>("lbNewGame"),
        member<&MainScene::lbAdventure_>("lbAdventure"),
        member<&MainScene::lbCode_>("lbCode"),
        member<&MainScene::layerHelp_>("layerHelp"),
        member<&MainScene::lbHelpTitle_>("lbHelpTitle"),
        member<&MainScene::lbHelpContent_>("lbHelpContent"),
        member<&MainScene::btnHelpOk_>("btnHelpOk"),
        member<&MainScene::menu_>("menu"),
        member<&MainScene::menuBottom_>("menuBottom"),
        member<&MainScene::nodeCenter_>("nodeCenter"),
    };
    static constexpr MenuSelector kMenuItems[] = {{"onMenuClicked", &MainScene::onMenuClicked}};
    static constexpr Control kControls[] = {{"onHelpConfirm", &MainScene::onHelpConfirm}};
};

// The check-in dialog's maker in use, one per game context; empty: the real dialog.
struct CheckinDialogMaker {
    MainScene::DialogFactory factory;
};

using MainSceneLoader = sugar::NodeLoaderFor<MainScene>;
