// The adventure level screen: the level's board drawn from its tile map and the candy sheet,
// taps turned into pops, the rules' events played on the sprites, the moves, score, stars and
// objectives shown, and the level end (finish banner, win, fail and out-of-moves dialogs).
//
// Loaded from "passmode/GameScene.ccbi". The rules and the turn order are the level's LevelFlow
// over plain data; this class runs its clock, keeps one sprite per board piece and plays what it
// reports.
//
// `passmode::GameScene`: the adventure game screen ("passmode/GameScene.ccbi"). It builds the
// level's `LevelBoard` from the map, draws the map in `bottomLayer` (start layer hidden, the
// board's tile changes, border pieces, exit arrows) and one `Candy` per piece in `gameLayer`,
// both centred and scaled by `LevelBoard::mapScale`, and keeps the level's `LevelFlow` (below).
// A touch that starts and ends on the board is a tap (`tapCell`); a frame runs
// `LevelFlow::advance` and plays what the flow reports: the board's events on its 9 × 9 sprite
// array (docs/adventure-rules.md, moving pieces drawn at `Refill::positionOf`), the banners,
// balls and sounds of bonus time, the hint (faded out and in after 5 s, every 6 s, until the
// next pop), the "no match" banner, the finish bar and the result or out-of-moves dialog. The
// screen times nothing of the turn itself. A tap pops only with a move left to spend; once bonus
// time has begun (its banner over) the player's taps pop nothing: the moves left are the
// awards'. The banners (objectives, bonus time with the sparkles of `bonusSparkles` around the
// board, "no match", the finish bars) are sprites on its overlay layer. Back does nothing while
// a guide step is up and once the level is judged; the win or fail dialog closes any other
// dialog of the screen. Its bottom bar is a `PowerupBar` (the screen is its `PowerupHost`): a
// slot's button arms its powerup, and the next touch that begins on a piece it can act on uses
// it, refilling (lollipop) or searching again (the others), and pops nothing when lifted. The
// tutorial guide comes up (`GuideLayer::showGuideLayer` over `bottomLayer`) when the objectives
// banner has gone, hides at each spent move and moves on at each turn end. The board cell under
// a touch is `boardCellForTouch`'s, for taps and powerups alike. It opens the result dialogs
// as their `LevelPlay`, the shop as its `PowerupDisplay` and the pause dialog as its
// `PauseLeaveHandler`.
#pragma once

#include "Classes/BoardCursor.h"
#include "Classes/BoardHover.h"
#include "Classes/PauseLayer.h"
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
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/TimelinePlayer.h"
#include "engine/scene/BarProgress.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/tilemap/TileMap.h"

#include <memory>
#include <vector>

namespace passmode {

class Candy;

class GameScene : public sugar::Layer,
                  public sugar::MemberAssigner,
                  public sugar::SelectorResolver,
                  public sugar::NodeLoadedListener,
                  public LevelPlay,
                  public PowerupDisplay,
                  public PowerupHost,
                  public PauseLeaveHandler {
public:
    static constexpr int kDialogZOrder = 200;
    static constexpr int kEffectZOrder = 50;
    static constexpr int kScoreZOrder = 60;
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

    static GameScene* create();
    bool init();
    ~GameScene() override;
    const char* className() const override { return "passmode::GameScene"; }

    // Loads the screen of the progress store's current level; null when its layout cannot be
    // read.
    static GameScene* node();
    // node() in a new scene (an empty scene when the layout cannot be read).
    static sugar::Scene* scene();
    void setAnimationManger(sugar::TimelinePlayer* player) { animationManager_ = player; }

    bool assignMember(sugar::Ref* target, const char* memberName, sugar::Node* node) override;
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target,
                                                 const char* selectorName) override;
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target,
                                                   const char* selectorName) override;
    void onNodeLoaded(sugar::Node* node, sugar::NodeLoader* loader) override;
    void onEnter() override;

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
    // The cell under a screen point; false off the board.
    bool cellAt(const sugar::Vec2& screenPoint, int& x, int& y) const;
    // The screen point of a cell's centre.
    sugar::Vec2 cellScreenPos(int x, int y) const;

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

    // Read by tests and the pause dialog.
    const LevelProgress& progress() const { return flow_->progress(); }
    const BoardRules& rules() const { return flow_->rules(); }
    const LevelItem* levelItem() const { return levelItem_.get(); }
    const Slots& slots() const { return slots_; }
    // The group the hint blinks, empty when none is shown.
    const std::vector<int>& hint() const { return flow_->search().hint; }
    Candy* candyAt(int x, int y) const;
    bool isBuilt() const { return flow_ != nullptr; }
    int armedProp() const { return powerups_.armedProp; }
    GuideLayer* guide() const { return guide_.get(); }
    // A touch beginning on cell (x, y) while a powerup is armed; true when it was used.
    bool applyArmedPowerup(int x, int y);
    sugar::Node* bottomLayer() const { return bottomLayer_.get(); }
    sugar::Node* gameLayer() const { return gameLayer_.get(); }
    sugar::Label* scoreLabel() const { return lbScore_.get(); }
    sugar::Label* leftStepLabel() const { return lbLeftStep_.get(); }
    sugar::Node* targetCells() const { return layerTargetFruit_.get(); }
    sugar::Node* layerBottomNode() const { return layerBottom_.get(); }

private:
    bool buildLevel();
    void placeBoard(sugar::TileMap* map);
    void drawBoard(sugar::TileMap* map, const LevelBoard& start);
    void addCandySprite(int x, int y, int type, int stateIndex);
    void initScoreLabels();
    void initTargetShow();
    void updateTargetShow();
    void updateScore();
    void updateLeftStep();
    void showStepHint();
    void playObjectivesBanner();
    void onShowIn();
    sugar::Vec2 getSlotPos(int i) const;

    // The level's clock and the sprites of moving pieces, every frame.
    void step(float dt);
    // Plays and forgets what the level flow reports.
    void playEvents();
    void playBoardEvent(const PlayEvent& e);
    void showScore(int x, int y, int type, int points);
    // Registers the line sprites' animation.
    void initAnimations();
    void showLine(int x, int y, int rotation);
    // The bonus banner and the sparkles around the board; bonus time begins as the banner goes.
    void changeToBonusMode();
    // The ball that flies from the objectives to a candy about to explode.
    void flyAwardBall(int x, int y);
    void showHint(const std::vector<int>& cells);
    void cancelHint();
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
    sugar::RefPtr<sugar::Layer> bottomLayer_, gameLayer_, effectLayer_, scoreLayer_, overlayLayer_;
    BoardCursor cursor_;
    BoardHover hover_;
    sugar::RefPtr<sugar::Node> layerStars_, layerBottom_, layerTargetFruit_;
    sugar::RefPtr<sugar::Label> lbScore_, lbLeftStep_, lbLeftStepTitle_, lbCoins_;
    sugar::RefPtr<sugar::Sprite> spriteProgressStub_;
    sugar::RefPtr<sugar::BarProgress> progressBar_;
    sugar::RefPtr<sugar::TileMap> tileMap_;
    sugar::RefPtr<LevelItem> levelItem_;
    Slots slots_;
    std::vector<int> colours_;
    std::unique_ptr<LevelFlow> flow_;
    std::unique_ptr<LevelState> levelState_;
    PowerupBar powerups_{this};
    sugar::RefPtr<GuideLayer> guide_;
    // The sprite of each board piece; the candies are children of gameLayer.
    sugar::RefPtr<Candy> board_[LevelBoard::kSize][LevelBoard::kSize];
    float mapScale_ = 1;
    bool entered_ = false;
    bool touchOnBoard_ = false;
    int touchX_ = 0, touchY_ = 0;
    bool stepHintShown_ = false;
    bool guidePending_ = false;
    // The candies of the hint, fading out and in.
    std::vector<sugar::RefPtr<Candy>> promptCandies_;
};

class GameSceneLoader : public sugar::NodeLoaderFor<GameScene> {
public:
    static GameSceneLoader* loader() { return sugar::createAutoreleased<GameSceneLoader>(); }
};

} // namespace passmode
