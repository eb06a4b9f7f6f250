/*
 * Prepares the dialog once its layout is bound, picks the leave picture when it joins a screen,
 * and answers its buttons by tag. The state of both switches lives in GameData, so
 * updateToggleButtons() redraws the marks from there after each change. How leaving works and
 * which track starts depend on screenRole(), which may be null.
 */
#include "Classes/PauseLayer.h"

#include "Classes/GameData.h"
#include "Classes/MainScene.h"
#include "Classes/ScreenUtils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"

void PauseLayer::onLoaded() {
    collectButtons(layerButtons_);
    setCloseTag(kTagClose); // a pill like the leave button, so Escape needs to be told
    setNoDefaultButton();   // the first button switches the sound
    setLocalizedText(lbSound_, "puase_sound");
    setLocalizedText(lbMusic_, "puase_music");
    updateToggleButtons();
}

void PauseLayer::onEnter() {
    Screen::onEnter();
    if (!layerButtons_) return;
    const PauseLeaveHandler* game = screenRole();
    // Chosen on entering, because only then is there a screen below to ask.
    if (auto* picture =
            dynamic_cast<sugar::Sprite*>(layerButtons_->getChildByTag(kTagLeavePicture)))
        picture->setSpriteFrame(game && game->savesOnLeave() ? "text/btn_save.png"
                                                             : "text/text_option_quit.png");
}

void PauseLayer::updateToggleButtons() {
    if (!layerButtons_) return;
    GameData* data = GameData::getInstance();
    if (sugar::Node* mark = layerButtons_->getChildByTag(kTagSoundOffMark))
        mark->setVisible(!data->isSoundOn());
    if (sugar::Node* mark = layerButtons_->getChildByTag(kTagMusicOffMark))
        mark->setVisible(!data->isMusicOn());
}

void PauseLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    GameData* data = GameData::getInstance();
    switch (clickedTag(sender)) {
    case kTagLeave: {
        // The screen is held through its leave, which closing the dialog must not end.
        sugar::RefPtr<sugar::Node> screen = getParent();
        // Taken while the dialog is still attached. Once removeFromParent() has run only locals
        // are used, as the parent may have held the last reference to this dialog.
        PauseLeaveHandler* game = screenRole();
        removeFromParent();
        if (game)
            game->onBack();
        else
            sugar::Director::getInstance()->replaceScene(MainScene::scene());
        break;
    }
    case kTagSound:
        data->setSoundOn(!data->isSoundOn());
        updateToggleButtons();
        break;
    case kTagMusic:
        data->setMusicOn(!data->isMusicOn());
        // The switch is set before this, since playMusic() returns at once while it is off.
        if (data->isMusicOn())
            playMusic(screenRole() ? "sounds/bg2.mp3" : "sounds/bg1.mp3");
        else
            sugar::AudioEngine::getInstance()->stopBackgroundMusic();
        updateToggleButtons();
        break;
    case kTagClose:
        removeFromParent();
        break;
    default:
        break;
    }
}
