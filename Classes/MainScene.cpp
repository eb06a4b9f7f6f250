/*
 * Loads the main menu and turns its item tags, the online configuration and the keys into actions.
 * `scene()` builds the layer, `onLoaded()` fills its texts and leaves the secondary menu hidden,
 * and `onEnter()` then reads the configuration and may start the delayed check-in. `showRateItem_`
 * and `showCodeItem_` only record what is allowed: `setBottomMenuVisible()` applies them when it
 * is called, so a flag set later shows at the next opening of the secondary menu. The help panel
 * is modal by hand, with both menus disabled while it is up and `keyPressed()` asking about it
 * before the focus.
 */
#include "Classes/MainScene.h"

#include "Classes/CheckinLayer.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/LayoutLoading.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/passmode/LevelLayer.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kMenuMusic = "sounds/bg1.mp3";
constexpr const char* kStarsFile = "particles/bg-stars.plist";
constexpr const char* kCheckinOpenerKey = "MainScene.checkin";
constexpr float kStoreDamagedToastSeconds = 3;

sugar::Node* realCheckinDialog() {
    return CheckinLayer::getLayer();
}

// Hands out the context's own factory by reference, so one function serves both to call it and to
// replace it. An empty one is filled with the real dialog on the way, so callers get something
// they can call.
MainScene::DialogFactory& checkinDialogFactory() {
    MainScene::DialogFactory& factory = sugar::Current<CheckinDialogMaker>::get()->factory;
    if (!factory) factory = realCheckinDialog;
    return factory;
}

} // namespace

MainScene::~MainScene() = default;

sugar::Scene* MainScene::scene() {
    // The way back from every screen: when it cannot be read there is nowhere else to go.
    MainScene* menu = getLayer();
    return menu ? sceneWithLayer(menu) : damagedFilesScene();
}

void MainScene::onLoaded() {
    setKeypadEnabled(true);

    if (lblHighScore_) {
        // With the text "Best" and a score of 1200 the line reads "Best: 1200". `snprintf` cuts a
        // translation too long for the buffer instead of writing past it.
        char line[256];
        std::snprintf(line, sizeof line, "%s: %d", localizedText("main_high_score").c_str(),
                      GameData::getInstance()->getHighScore());
        lblHighScore_->setString(line);
    }
    setLocalizedText(lbFeedback_, "main_feedback");
    setLocalizedText(lbMore_, "main_more");
    setLocalizedText(lbHelp_, "main_help");
    setLocalizedText(lbNewGame_, "main_new_game");
    setLocalizedText(lbAdventure_, "main_adventure");
    setLocalizedText(lbCode_, "main_code");
    setLocalizedText(lbHelpTitle_, "help_title");
    setLocalizedText(lbHelpContent_, "help_content");
    if (btnHelpOk_)
        btnHelpOk_->setTitleForState(localizedText("btn_ok"), sugar::ControlState::Normal);

    // Without its particle file the menu just has no stars. They are a child of the layer, not of
    // `nodeCenter_`, so the scaling below does not touch them.
    if (sugar::ParticleSystem* stars = sugar::ParticleSystem::create(kStarsFile)) {
        stars->setPosition(160, 240);
        addChild(stars, 1);
    }

    setBottomMenuVisible(false);
    playMusic(kMenuMusic);

    if (nodeCenter_) {
        float height = sugar::Director::getInstance()->getVisibleSize().height;
        // Shrinks the centre on a low screen and never enlarges it: a visible height of 360 gives
        // 0.75, while 568 would give 1.18 and is held at 1.
        nodeCenter_->setScale(std::min(1.0f, height / 480.0f));
    }
    // Setting the flag after the items were hidden needs no second refresh, since a hidden menu
    // shows nothing whatever the flag says.
    if (analyticsConfigIsOn("showCode")) showCodeItem_ = true;
}

void MainScene::setBottomMenuVisible(bool visible) {
    // Remembered even when the layout has no bottom menu, because the toggle in `onMenuClicked()`
    // goes by this value and not by what the items show.
    bottomMenuVisible_ = visible;
    if (!menuBottom_) return;
    // An item needs both the menu open and its own permission, so closing hides all three. A tag
    // the layout lacks is skipped.
    auto show = [&](int tag, bool allowed) {
        if (sugar::Node* item = menuBottom_->getChildByTag(tag))
            item->setVisible(visible && allowed);
    };
    show(kTagFeedback, true);
    show(kTagMoreGames, showRateItem_);
    show(kTagCode, showCodeItem_);
}

void MainScene::showHelp(bool shown) {
    if (layerHelp_) layerHelp_->setVisible(shown);
    // Disabling the menus also takes their items out of `MenuFocus::reachable()`, so neither a
    // touch nor a key gets at them under the panel.
    if (menu_) menu_->setEnabled(!shown);
    if (menuBottom_) menuBottom_->setEnabled(!shown);
}

void MainScene::onHelpConfirm(sugar::Ref*, unsigned) {
    playSound(kButtonClickSound);
    showHelp(false);
}

void MainScene::onMenuClicked(sugar::Ref* sender) {
    switch (clickedTag(sender)) {
    case kTagClassic:
        analyticsLogEvent("startModeClassic");
        // The classic game goes on from its saved board when there is one.
        sugar::Director::getInstance()->replaceScene(GameScene::scene(true));
        break;
    case kTagFeedback:
        HostBridge::send("startFeedback");
        analyticsLogEvent("startFeedback");
        break;
    case kTagMoreGames:
        HostBridge::send("startExchangeAd");
        analyticsLogEvent("startExchangeAd");
        break;
    case kTagCode:
        if (EditBoxDialog* dialog = EditBoxDialog::getLayer()) addChild(dialog, kDialogZOrder);
        break;
    case kTagAdventure:
        sugar::Director::getInstance()->replaceScene(passmode::LevelLayer::scene());
        analyticsLogEvent("startModeAdventure");
        break;
    case kTagMoreMenu:
        setBottomMenuVisible(!bottomMenuVisible_);
        break;
    case kTagHelp:
        showHelp(true);
        break;
    default:
        break;
    }
}

void MainScene::onEnter() {
    sugar::Layer::onEnter();
    analyticsCall("updateOnlineConfig");
    // For whole numbers this is the same limit as the `< 8` in `openCheckinIfConfigured()`: 8
    // passes both, 7 fails both. The value is read again after the delay, so one that drops in
    // between cancels the dialog. Change the two together.
    if (analyticsConfigInt("showRate") > 7) {
        showRateItem_ = true;
        scheduleOnce([this](float) { openCheckinIfConfigured(); }, kCheckinOpenerKey,
                     kCheckinDelaySeconds);
    }
    if (analyticsConfigIsOn("showChaping")) HostBridge::send("showScreenAd");
    // A store found damaged at start kept what it could: the player hears of it once.
    if (sugar::UserDefault::getInstance()->takeDamageNotice())
        Toast::show(this, localizedText("store_damaged"), kStoreDamagedToastSeconds);
}

void MainScene::setCheckinDialogFactory(DialogFactory factory) {
    checkinDialogFactory() = factory ? std::move(factory) : realCheckinDialog;
}

void MainScene::openCheckinIfConfigured() {
    if (analyticsConfigInt("showRate") < 8) return;
    // The first call makes sure the factory is filled, the second pair of brackets runs it. A
    // factory may still return null, which ends here with a log line.
    sugar::Node* dialog = checkinDialogFactory() ? checkinDialogFactory()() : nullptr;
    if (!dialog) {
        SUGAR_LOGI("MainScene: no daily check-in dialog to open");
        return;
    }
    // The dialog becomes a sibling of the menu in the scene, unlike the gift-code dialog, which is
    // a child of this layer. A menu that has no parent by now opens nothing.
    if (sugar::Node* scene = getParent()) scene->addChild(dialog, kDialogZOrder);
}

bool MainScene::keyPressed(sugar::Key key, bool shift) {
    using sugar::Key;
    // The open panel uses up every key, including those that do nothing, so the focus cannot move
    // on the menus behind it and Escape closes the panel instead of acting as Back.
    if (layerHelp_ && layerHelp_->isVisible()) {
        if (key == Key::Enter || key == Key::Space || key == Key::Escape)
            onHelpConfirm(btnHelpOk_.get(), 0);
        return true;
    }
    // Escape is not used: it stays Back.
    return focus_.keyPressed(key, shift, {menu_.get(), menuBottom_.get()});
}

void MainScene::keyBackClicked() {
    // The host program sees the request and ends; nothing is left to save on the menu.
    sugar::Application::requestQuit();
}
