// The classic mode's screen: the board between the top bar (stage, target, score, best score,
// candy bowl, pause, share) and the bottom bar (coins, brush, free coins), the stage-end
// sequence with its finish panel and banners, and the continue offer. Loaded from
// "GameScene.ccbi".
//
// The board itself is ClassicBoard's state, the current game context's; this screen calls
// `stepBoard` every frame, turns touches into taps, animates what the board did (flying points,
// praise, gems into the bowl) and runs the stage end (finish panel, bonus, the "Win"/"NewStage"
// or "GameOver" timelines, the continue offer). Going to the background (also the desktop
// window closing) saves a board in play as the pause dialog's save does
// (`GameScene::saveRunningGame`, from `AppDelegate`). It opens the options dialog (`PauseLayer`)
// as its `PauseLeaveHandler`: game music, and leaving saves first, so the button reads "save".
#pragma once

#include "Classes/BoardCursor.h"
#include "Classes/BoardHover.h"
#include "Classes/ClassicBoard.h"
#include "Classes/CoinsDisplay.h"
#include "Classes/IDialogDissmissListener.h"
#include "Classes/MenuFocus.h"
#include "Classes/PauseLayer.h"
#include "Classes/Screen.h"
#include "engine/base/Current.h"
#include "engine/layout/TimelineListener.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/BarProgress.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"

#include <string>

// What the classic screen shares beside the board, one per game context
// (Classes/GameContext.h); the g-names below reach the current one's.
struct ClassicScreenState {
    // The score layer over the board: flying numbers and popped gems live there.
    sugar::RefPtr<sugar::Layer> scoreLayer;
    // The board's scale: below 1 on screens too short for the whole board.
    float scale = 1.0f;
    sugar::RefPtr<sugar::Label> scoreLabel;
    sugar::RefPtr<sugar::TimelinePlayer> animationManager;
};

inline ClassicScreenState& classicScreenState() {
    return *sugar::Current<ClassicScreenState>::get();
}
inline sugar::RefPtr<sugar::Layer>& gScoreLayer() {
    return classicScreenState().scoreLayer;
}
inline float& gScale() {
    return classicScreenState().scale;
}
inline sugar::RefPtr<sugar::Label>& gScoreLabel() {
    return classicScreenState().scoreLabel;
}
inline sugar::RefPtr<sugar::TimelinePlayer>& gAnimationManager() {
    return classicScreenState().animationManager;
}

class GameScene : public Screen<GameScene>,
                  public sugar::TimelineListener,
                  public IDialogDissmissListener,
                  public CoinsDisplay,
                  public PauseLeaveHandler,
                  public BoardListener {
public:
    ~GameScene() override;

    // Loads the screen from its layout with its timeline player set; null when the layout
    // cannot be read.
    static GameScene* node();
    // The screen in a new scene, resuming the saved board when `isResume` is set and there is
    // one.
    static sugar::Scene* scene(bool isResume);
    // Where the share picture is written: a data-folder file unless the host sets another.
    static void setSharePicturePath(const std::string& path);
    static std::string sharePicturePath();

    void setIsResume(bool resume) { isResume_ = resume; }
    void setAnimationManager(sugar::TimelinePlayer* player);

    void onTimelineFinished(const std::string& name) override;
    void onDismiss(void* data) override;

    void onEnter() override;
    // For the dump: `boardIdle`, whether the board is filled and every gem rests in its cell
    // (nothing waits to be removed or falls).
    void describe(sugar::ValueMap& out) const override;
    void onTouchesBegan(const std::vector<sugar::Touch*>& touches) override;
    void keyBackClicked() override;
    // The arrows move the board's cursor, Enter and Space tap the gem under it.
    bool keyPressed(sugar::Key key, bool shift) override;
    const BoardCursor& boardCursor() const { return cursor_; }
    // The keyboard's focus over the brush panel's items.
    const MenuFocus& propFocus() const { return propFocus_; }
    // A mouse over the board lights the group under it and shows what it would score.
    void pointerHovered(const sugar::Vec2& at) override;
    const BoardHover& boardHover() const { return hover_; }

    // The board step, every frame.
    void onUpdate(float dt);
    // A touch at a point of the scene.
    void processClick(const sugar::Vec2& point);
    // Takes the group at (x, y) off the board and scores it; false when it has fewer than two.
    bool removeConnectedGems(int x, int y);
    void addScore(int n);
    void initStage(int stage);
    // The end of a stage: the finish panel, the left gems, the bonus.
    void createGameOver();
    void updateGameOver();
    void onClearResultEnd();
    void onFinalScoreAniFinished(sugar::Node* node);
    void onFinishIn(sugar::Node* node);
    void playHideSound();

    // Shows the coin balance and the candy-bowl gauge.
    void updateCoins() override;
    void showToast(const std::string& text);
    void showNoCoinsDialog();
    // Saves the game and goes back to the main menu (also the pause dialog's leave).
    void onBack() override;
    bool savesOnLeave() const override { return true; }

    // Buttons and menu items of the layout.
    void btnPauseClicked(sugar::Ref* sender, unsigned event);
    void onShareClicked(sugar::Ref* sender, unsigned event);
    void onPropClicked(sugar::Ref* sender, unsigned event);
    void onContinueGameButtonClicked(sugar::Ref* sender, unsigned event);
    void onGetPropClicked(sugar::Ref* sender, unsigned event);
    void onButtonClicked(sugar::Ref* sender, unsigned event);
    void onPropItemClicked(sugar::Ref* sender);
    void onPropCancelClicked(sugar::Ref* sender);

    // BoardListener
    void onBoardFilled() override;
    void onFirstLandingInFrame() override;
    void onNoMoveLeft() override;

    bool isPropMode() const { return isPropMode_; }
    int selectedColour() const { return selectedColour_; }
    bool isPauseEnabled() const { return pauseEnabled_; }
    // The player leaves the game (the window closes, the app goes to the background): a board
    // in play is saved as the pause dialog's save does, so no move is lost. A board still
    // filling or a stage that is over keeps the save it has.
    void saveIfPlaying();
    // The same for the classic screen on top of the running scene, if there is one.
    static void saveRunningGame();
    int stageStartScore() const { return stageStartScore_; }
    int stageBonus() const { return stageBonus_; }
    int gaugePercent() const { return gaugePercent_; }
    sugar::Node* gameLayer() const { return gameLayer_.get(); }
    sugar::Node* finishLayer() const { return layerFinish_.get(); }
    sugar::Node* continueLayer() const { return layerContinue_.get(); }
    sugar::Label* scoreLabel() const { return scoreLabel_.get(); }
    sugar::Label* highScoreLabel() const { return highScoreLabel_.get(); }
    sugar::Label* stageLabel() const { return stageLabel_.get(); }
    sugar::Label* targetLabel() const { return targetLabel_.get(); }
    sugar::Label* coinsLabel() const { return coinsLabel_.get(); }
    sugar::Node* shareButton() const { return btnShare_.get(); }
    sugar::Node* propPanel() const { return layerProp_.get(); }
    sugar::Node* communityButton() const {
        return nodeTopTop_ ? nodeTopTop_->getChildByTag(1) : nullptr;
    }

private:
    friend Screen;
    // node() is the way in: it keeps the layout's timeline player.
    using Screen::getLayer;
    void onLoaded();
    void setPauseEnabled(bool enabled);
    void resumeGame(const std::vector<int>& cells);
    void showStageLabels(int stage);
    void applyBrush(int x, int y);
    void closePropPanel();
    void slidePropPanel(bool down);
    void stopItemBlinking();
    void scheduleBoardStep(float interval);
    void goToMainMenu();

    bool isResume_ = false;
    bool isPropMode_ = false;
    bool panelOpen_ = false;
    int selectedColour_ = -1;
    bool pauseEnabled_ = false;
    BoardCursor cursor_;
    MenuFocus propFocus_;
    BoardHover hover_;
    bool entered_ = false;
    int stageStartScore_ = 0;
    int stageBonus_ = 0;
    int gaugePercent_ = 0;
    sugar::Vec2 bonusHome_;
    sugar::Vec2 propPanelHome_; // above the top edge, where the brush panel waits
    std::string newStageLevelText_, newStageTargetText_;

    // From the layout.
    sugar::RefPtr<sugar::Layer> gameLayer_;
    sugar::RefPtr<sugar::Label> lblScoreStub_, lblHighScoreStub_, lblStageStub_, lblTargetStub_;
    sugar::RefPtr<sugar::Label> lblNewStageLevel_, lblNewStageTarget_;
    sugar::RefPtr<sugar::Node> layerProp_;
    sugar::RefPtr<sugar::ControlButton> btnProp_;
    sugar::RefPtr<sugar::Node> layerContinue_;
    sugar::RefPtr<sugar::Label> lbLeftCountStub_, lbBonusScoreStub_;
    sugar::RefPtr<sugar::Node> layerFinish_;
    sugar::RefPtr<sugar::Label> lbHint_;
    sugar::RefPtr<sugar::ControlButton> btnPause_;
    sugar::RefPtr<sugar::ControlButton> btnPropMore_;
    sugar::RefPtr<sugar::Label> lbContinue_, lbHighScoreLabel_, lbStageLabel_, lbTargetLabel_,
        lbPropLayerInfo_;
    sugar::RefPtr<sugar::LayerColor> grayMask_;
    sugar::RefPtr<sugar::ControlButton> btnShare_;
    sugar::RefPtr<sugar::Label> lbCandyBowlCountStub_;
    sugar::RefPtr<sugar::Node> nodeTopBottom_, nodeTopTop_;
    // The finish panel's captions.
    sugar::RefPtr<sugar::Label> lbLeftCountLabel_, lbBonusScoreLabel_;

    // Made when the layout has loaded.
    sugar::RefPtr<sugar::Label> scoreLabel_, highScoreLabel_, stageLabel_, targetLabel_;
    sugar::RefPtr<sugar::Label> leftCountLabel_, bonusLabel_, coinsLabel_;
    sugar::RefPtr<sugar::BarProgress> gauge_;
    sugar::RefPtr<sugar::Node> chosenItem_;
    sugar::RefPtr<sugar::TimelinePlayer> animationManager_;

    static constexpr ScreenLayout kLayout{"GameScene", "GameScene", "GameScene.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GameScene::gameLayer_>("gameLayer"),
        member<&GameScene::lblScoreStub_>("lblScoreStub"),
        member<&GameScene::lblHighScoreStub_>("lblHighScoreStub"),
        member<&GameScene::lblStageStub_>("lblStageStub"),
        member<&GameScene::lblTargetStub_>("lblTargetStub"),
        member<&GameScene::lblNewStageLevel_>("lblNewStageLevel"),
        member<&GameScene::lblNewStageTarget_>("lblNewStageTarget"),
        member<&GameScene::layerProp_>("layerProp"),
        member<&GameScene::btnProp_>("btnProp"),
        member<&GameScene::layerContinue_>("layerContinue"),
        member<&GameScene::lbLeftCountStub_>("lbLeftCountStub"),
        member<&GameScene::lbBonusScoreStub_>("lbBonusScoreStub"),
        member<&GameScene::layerFinish_>("layerFinish"),
        member<&GameScene::lbHint_>("lbHint"),
        member<&GameScene::btnPause_>("btnPause"),
        member<&GameScene::btnPropMore_>("btnPropMore"),
        member<&GameScene::lbContinue_>("lbContinue"),
        member<&GameScene::lbHighScoreLabel_>("lbHighScoreLabel"),
        member<&GameScene::lbStageLabel_>("lbStageLabel"),
        member<&GameScene::lbTargetLabel_>("lbTargetLabel"),
        member<&GameScene::lbPropLayerInfo_>("lbPropLayerInfo"),
        member<&GameScene::grayMask_>("grayMask"),
        member<&GameScene::btnShare_>("btnShare"),
        member<&GameScene::lbCandyBowlCountStub_>("lbCandyBowlCountStub"),
        member<&GameScene::nodeTopBottom_>("nodeTopBottom"),
        member<&GameScene::nodeTopTop_>("nodeTopTop"),
        member<&GameScene::lbLeftCountLabel_>("lbLeftCountLabel"),
        member<&GameScene::lbBonusScoreLabel_>("lbBonusScoreLabel"),
    };
    static constexpr MenuSelector kMenuItems[] = {
        {"onPropItemClicked", &GameScene::onPropItemClicked},
        {"onPropCancelClicked", &GameScene::onPropCancelClicked},
    };
    static constexpr Control kControls[] = {
        {"btnPauseClicked", &GameScene::btnPauseClicked},
        {"onShareClicked", &GameScene::onShareClicked},
        {"onPropClicked", &GameScene::onPropClicked},
        {"onContinueGameButtonClicked", &GameScene::onContinueGameButtonClicked},
        {"onGetPropClicked", &GameScene::onGetPropClicked},
        {"onButtonClicked", &GameScene::onButtonClicked},
    };
};

using GameSceneLoader = sugar::NodeLoaderFor<GameScene>;
