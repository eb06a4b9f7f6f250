// The main menu, the first screen: the best classic score, the way into both modes, the
// secondary menu (feedback, more games, gift code), the help panel, and, when the online
// configuration allows, the daily check-in and a full-screen ad. Loaded from "MainScene.ccbi".
//
// `MainScene`: the first screen, which the launch opens through `ScreenHooks::firstScene`. The
// check-in dialog it opens by itself is `CheckinLayer::getLayer` unless a test puts a stand-in
// in `MainScene::setCheckinDialogFactory`.
#pragma once

#include "engine/base/Ref.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"

#include <functional>

namespace sugar {
class ControlButton;
class Label;
class Menu;
class Scene;
} // namespace sugar

class MainScene : public sugar::Layer,
                  public sugar::MemberAssigner,
                  public sugar::SelectorResolver,
                  public sugar::NodeLoadedListener {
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

    static MainScene* create();
    bool init();
    ~MainScene() override;
    const char* className() const override { return "MainScene"; }

    // What makes the daily check-in dialog the menu opens by itself: CheckinLayer::getLayer
    // unless a test puts a stand-in here (null restores the real dialog).
    using DialogFactory = std::function<sugar::Node*()>;
    static void setCheckinDialogFactory(DialogFactory factory);

    // A new scene holding the menu loaded from its layout file.
    static sugar::Scene* scene();
    // The menu layer itself, unattached (null when the layout cannot be read).
    static MainScene* getLayer();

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

    bool assignMember(sugar::Ref* target, const char* memberName, sugar::Node* node) override;
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target,
                                                 const char* selectorName) override;
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target,
                                                   const char* selectorName) override;
    void onNodeLoaded(sugar::Node* node, sugar::NodeLoader* loader) override;

    void onEnter() override;
    // Back on the main menu ends the program.
    void keyBackClicked() override;
    // With a keyboard: Tab and the arrows move a focus (the item's pressed look) over the menu
    // items shown, Enter and Space press it (Classic when nothing has the focus); over the help
    // panel Enter, Space and Escape close it as its button does.
    bool keyPressed(sugar::Key key, bool shift) override;

private:
    void showHelp(bool shown);
    // After the delay: the check-in dialog, when the configuration still asks for it.
    void openCheckinIfConfigured();

    sugar::RefPtr<sugar::Label> lblHighScore_, lbFeedback_, lbMore_, lbHelp_, lbNewGame_;
    sugar::RefPtr<sugar::Label> lbAdventure_, lbCode_;
    sugar::RefPtr<sugar::Layer> layerHelp_;
    sugar::RefPtr<sugar::MenuItem> focusedItem_;
    sugar::RefPtr<sugar::Label> lbHelpTitle_, lbHelpContent_;
    sugar::RefPtr<sugar::ControlButton> btnHelpOk_;
    sugar::RefPtr<sugar::Menu> menu_, menuBottom_;
    sugar::RefPtr<sugar::Node> nodeCenter_;

    bool bottomMenuVisible_ = false;
    bool showRateItem_ = false;
    bool showCodeItem_ = false;
};

class MainSceneLoader : public sugar::NodeLoaderFor<MainScene> {
public:
    static MainSceneLoader* loader() { return sugar::createAutoreleased<MainSceneLoader>(); }
};
