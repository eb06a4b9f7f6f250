// The adventure level screen ("passmode/GameScene.ccbi"): the level's board drawn from its tile
// map and the candy sheet, taps turned into pops, the moves, score, stars and objectives shown,
// and the level end (finish banner, win, fail and out-of-moves dialogs).
//
// It builds the level's `LevelBoard` from the map, has its `BoardView` draw it (the map in
// `bottomLayer`, one `Candy` per piece in `gameLayer`, both centred and scaled by
// `LevelBoard::mapScale`) and keeps the level's `LevelFlow`, which holds the rules and times the
// turn: the screen times nothing of the turn itself. A touch that starts and ends on the board
// is a tap (`tapCell`; the cell under a touch is `boardCellForTouch`'s, for taps and powerups
// alike). A frame runs `LevelFlow::advance` and plays what the flow reports: the board's events,
// the hint (faded out and in after 5 s, every 6 s, until the next pop) and bonus time's balls
// and changes on the board view; the moves, score and objectives, the banners and sounds of
// bonus time (with the sparkles of `bonusSparkles` around the board), the "no match" banner, the
// finish bar and the result or out-of-moves dialog here, the banners as sprites on its overlay
// layer. A tap pops only with a move left to spend; once bonus time has begun (its banner over)
// the player's taps pop nothing: the moves left are the awards'. A win the store could not keep
// opens the win dialog with a toast that says so.
//
// Back does nothing while a guide step is up and once the level is judged; the win or fail
// dialog closes any other dialog of the screen. Its bottom bar is a `PowerupBar` (the screen is
// its `PowerupHost`): a slot's button arms its powerup, and the next touch that begins on a
// piece it can act on uses it, refilling (lollipop) or searching again (the others), and pops
// nothing when lifted. The tutorial guide comes up (`GuideLayer::showGuideLayer` over
// `bottomLayer`) when the objectives banner has gone, hides at each spent move and moves on at
// each turn end. It opens the result dialogs as their `LevelPlay`, the shop as its
// `PowerupDisplay` and the pause dialog as its `PauseLeaveHandler`.
#pragma once

#include "Classes/BoardCursor.h"
#include "Classes/BoardHover.h"
#include "Classes/PauseLayer.h"
#include "Classes/Screen.h"
#include "Classes/passmode/BoardView.h"
#include "Classes/passmode/GuideLayer.h"
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/LevelPlay.h"
#include "Classes/passmode/PowerupBar.h"
#include "Classes/passmode/PowerupDisplay.h"
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/LevelFlow.h"
#include "Classes/passmode/rules/LevelItem.h"
#include "Classes/passmode/rules/LevelProgress.h"
#include "Classes/passmode/rules/LevelState.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/BarProgress.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TileMap.h"

#include <memory>
#include <optional>
#include <vector>

namespace passmode {

class Candy;

class GameScene : public Screen<GameScene>,
                  public LevelPlay,
                  public PowerupDisplay,
                  public PowerupHost,
                  public PauseLeaveHandler {
public:
    static constexpr int kDialogZOrder = 200;
    static constexpr int kOverlayZOrder = 70;
    // The objectives banner: in, held, out; play begins when it has left.
    static constexpr float kBannerInDelay = LevelFlow::kBannerInDelay;
    static constexpr float kBannerMove = LevelFlow::kBannerMove;
    static constexpr float kBannerHold = 2.0f;
    // The finish banner is held this long before the result dialog opens.
    static constexpr float kFinishHold = LevelFlow::kFinishHold;
    // The "no match" banner is held this long before the board is shuffled.
    static constexpr float kNoMatchHold = LevelFlow::kNoMatchHold;
    // A group that set off a special candy refills this much later.
    static constexpr float kSpecialRefillDelay = LevelFlow::kSpecialRefillDelay;

    ~GameScene() override;

    // Loads the screen of the progress store's current level; null when its layout cannot be
    // read.
    static GameScene* node();
    // node() in a new scene (an empty scene when the layout cannot be read).
    static sugar::Scene* scene();
    void setAnimationManger(sugar::TimelinePlayer* player) { animationManager_ = player; }

    void onEnter() override;
    // For the dump: `boardIdle`, whether nothing on the board moves and no step of play is
    // pending (the board waits for a move, or for nothing more in bonus time), and `bonusTime`.
    void describe(sugar::ValueMap& out) const override;

    bool onTouchBegan(sugar::Touch* touch) override;
    void onTouchEnded(sugar::Touch* touch) override;
    void keyBackClicked() override;
    // The arrows move the board's cursor, Enter and Space tap the candy under it.
    bool keyPressed(sugar::Key key, bool shift) override;
    const BoardCursor& boardCursor() const { return cursor_; }
    // A mouse over the board lights the group under it and shows what it would score.
    void pointerHovered(const sugar::Vec2& at) override;
    const BoardHover& boardHover() const { return hover_; }

    // A tap on cell (x, y): pops its group when play allows it. True when something popped.
    bool tapCell(int x, int y);

    // LevelPlay
    void addStep(int n) override;
    void showFinishBar(bool success) override;
    int levelScore() const override { return flow_ ? flow_->progress().totalScore : -1; }
    void updateCoins() override;
    // PowerupDisplay and PowerupHost
    void updatePowerupShow() override;
    void openPowerupShop() override;
    void updatePropButtonEnable(int k, bool enabled) override;
    // PauseLeaveHandler: the pause dialog's leave button.
    void onBack() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);

    // The snapshot the out-of-moves and quit dialogs read, refreshed.
    LevelState* getLevelState();

    // What tests read: the level (its flow, with the rules, the progress and the hint; its row
    // and objectives), the board on screen, and the screen's own widgets.
    bool isBuilt() const { return flow_ != nullptr; }
    const LevelFlow& flow() const { return *flow_; }
    const BoardView& board() const { return board_; }
    const LevelItem* levelItem() const { return levelItem_ ? &*levelItem_ : nullptr; }
    const Slots& slots() const; // the flow's; none before the level is built
    int armedProp() const { return powerups_.armedProp; }
    GuideLayer* guide() const { return guide_.get(); }
    sugar::Label* scoreLabel() const { return lbScore_.get(); }
    sugar::Label* leftStepLabel() const { return lbLeftStep_.get(); }
    sugar::Node* targetCells() const { return layerTargetFruit_.get(); }
    sugar::Node* layerBottomNode() const { return layerBottom_.get(); }

private:
    friend Screen;
    // node() is the way in: it keeps the layout's timeline player.
    using Screen::getLayer;
    void onLoaded();
    bool buildLevel();
    // A touch beginning on cell (x, y) while a powerup is armed; true when it was used.
    bool applyArmedPowerup(int x, int y);
    void initTargetShow();
    void updateTargetShow();
    void updateScore();
    void updateLeftStep();
    void showStepHint();
    void playObjectivesBanner();
    void onShowIn();

    // The level's clock and the sprites of moving pieces, every frame.
    void step(float dt);
    // Plays and forgets what the level flow reports: the board's events on the board view, the
    // rest here.
    void playEvents();
    // The bonus banner and the sparkles around the board; bonus time begins as the banner goes.
    void changeToBonusMode();
    void showNoMatchBanner();
    void playFinishBar(bool success);
    void stageWin();
    void stageFail();
    // Closes the dialogs a result dialog replaces.
    void closeDialogs();
    void openPause();
    bool isPaused() const;
    // A guide step is up, or waits to come up.
    bool isGuiding() const;
    // Shows the level's guide once no pause dialog is in its way.
    void showPendingGuide();

    sugar::RefPtr<sugar::TimelinePlayer> animationManager_;
    sugar::RefPtr<sugar::Layer> bottomLayer_, gameLayer_, overlayLayer_;
    BoardCursor cursor_;
    BoardHover hover_;
    sugar::RefPtr<sugar::Node> layerStars_, layerBottom_, layerTargetFruit_;
    sugar::RefPtr<sugar::Label> lbScore_, lbLeftStep_, lbLeftStepTitle_, lbCoins_;
    sugar::RefPtr<sugar::Sprite> spriteProgressStub_;
    sugar::RefPtr<sugar::BarProgress> progressBar_;
    std::optional<LevelItem> levelItem_;
    std::vector<int> colours_;
    std::unique_ptr<LevelFlow> flow_;
    std::unique_ptr<LevelState> levelState_;
    BoardView board_;
    PowerupBar powerups_{this};
    sugar::RefPtr<GuideLayer> guide_;
    bool entered_ = false;
    bool touchOnBoard_ = false;
    int touchX_ = 0, touchY_ = 0;
    bool stepHintShown_ = false;
    bool guidePending_ = false;
    // The judged win is in the store; when it is not, the win dialog comes with a toast that
    // says so.
    bool winStored_ = true;

    static constexpr ScreenLayout kLayout{"passmode::GameScene", "GameScene",
                                          "passmode/GameScene.ccbi"};
    static constexpr Member kMembers[] = {
        member<&GameScene::bottomLayer_>("bottomLayer"),
        member<&GameScene::gameLayer_>("gameLayer"),
        member<&GameScene::layerStars_>("layerStars"),
        member<&GameScene::lbScore_>("lbScore"),
        member<&GameScene::lbLeftStep_>("lbLeftStep"),
        member<&GameScene::lbLeftStepTitle_>("lbLeftStepTitle"),
        member<&GameScene::layerBottom_>("layerBottom"),
        member<&GameScene::lbCoins_>("lbCoins"),
        member<&GameScene::layerTargetFruit_>("layerTargetFruit"),
        member<&GameScene::spriteProgressStub_>("spriteProgressStub"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &GameScene::onButtonClicked}};
};

using GameSceneLoader = sugar::NodeLoaderFor<GameScene>;

} // namespace passmode
