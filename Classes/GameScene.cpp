/*
 * Runs the classic mode's screen from loading to the end of a stage. onLoaded() prepares the
 * labels, the bowl gauge and the shared values; onEnter() then builds the board layers, restores
 * or starts a stage and schedules onUpdate(), which steps the board. Taps go through
 * processClick() to a group removal or to the brush. When no move is left the board step stops and
 * a chain of animations takes over: createGameOver(), updateGameOver(), onClearResultEnd() and
 * onFinalScoreAniFinished(), each started by the one before. A passed stage goes on through the
 * timelines "Win" and "NewStage" to initStage(). Score, stage, board and flags live in the shared
 * g-names, not in the scene.
 */
#include "Classes/GameScene.h"

#include "Classes/ClassicRules.h"
#include "Classes/ClassicSave.h"
#include "Classes/GameData.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "Classes/LayoutLoading.h"
#include "Classes/MainScene.h"
#include "Classes/NoCoinsLayout.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/HostServices.h"
#include "Classes/bridge/KTPlayC.h"
#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/backend/Image.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BarProgress.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ControlButton.h"

#include <cstdio>

namespace {

constexpr const char* kBoardStepKey = "onUpdate";
constexpr const char* kScoreDigits = "share/digit_score.png";
constexpr const char* kLeftCountDigits = "share/digit_left_count.png";
constexpr const char* kBowlDigits = "share/digit_bowl_count.png";
constexpr const char* kGaugeFrame = "images/btn_candy_bowl.png";
constexpr int kDialogZOrder = 100;
constexpr int kPraiseZOrder = 50;

// Puts a digit label where a placeholder label stands (same parent, position, anchor) and
// hides the placeholder. Null when the layout has no such placeholder.
sugar::Label* replaceStub(sugar::Label* stub, const char* atlas, float glyphWidth,
                          float glyphHeight, char first, const std::string& initial) {
    if (!stub) return nullptr;
    sugar::DigitLabel* label =
        sugar::DigitLabel::create(initial, atlas, glyphWidth, glyphHeight, first);
    label->setPosition(stub->getPosition());
    label->setAnchorPoint(stub->getAnchorPoint());
    stub->setVisible(false);
    // Without a parent to join, the label is returned unattached and does not show.
    if (sugar::Node* parent = stub->getParent()) parent->addChild(label, stub->getZOrder());
    return label;
}

void setNumber(sugar::Label* label, int value) {
    setLabelText(label, std::to_string(value));
}

// Accepts null, so callers can pass nodes that the layout may not have.
void showNode(sugar::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

} // namespace

// A replay builds the next GameScene while this one is still running, and the new one puts its own
// label and player into these shared names. The comparisons keep the old scene's end from wiping
// them.
GameScene::~GameScene() {
    if (gScoreLabel() == scoreLabel_) gScoreLabel() = nullptr;
    if (gAnimationManager() == animationManager_) gAnimationManager() = nullptr;
}

// The timeline player comes back beside the layer and has to be handed over here; otherwise no
// timeline would play and onTimelineFinished() would not hear of its end.
GameScene* GameScene::node() {
    sugar::RefPtr<sugar::TimelinePlayer> player;
    GameScene* scene = getLayer(&player);
    if (scene) scene->setAnimationManager(player);
    return scene;
}

sugar::Scene* GameScene::scene(bool isResume) {
    GameScene* layer = node();
    // Has to be set before the scene is entered, because onEnter() reads it once to choose how to
    // load the game.
    if (layer) layer->setIsResume(isResume);
    return sceneWithLayer(layer);
}

void GameScene::setSharePicturePath(const std::string& path) {
    hostServices().sharePicturePath = path;
}

std::string GameScene::sharePicturePath() {
    const std::string& path = hostServices().sharePicturePath;
    // An empty path means none was set; the picture then goes to image-1.jpg in the writable
    // folder.
    if (!path.empty()) return path;
    return sugar::FileUtils::getInstance()->writablePath() + "image-1.jpg";
}

// Keeps the player in the member and in the shared name, and registers the scene as its listener.
// The chain "Win", "NewStage", initStage() depends on that registration.
void GameScene::setAnimationManager(sugar::TimelinePlayer* player) {
    animationManager_ = player;
    gAnimationManager() = player;
    if (player) player->setListener(this);
}

void GameScene::onLoaded() {
    playMusic("sounds/bg2.mp3");
    setTouchEnabled(true);
    setKeypadEnabled(true);

    scoreLabel_ = replaceStub(lblScoreStub_, kScoreDigits, 8, 14, '0', "0");
    highScoreLabel_ = replaceStub(lblHighScoreStub_, kScoreDigits, 8, 14, '0', "0");
    stageLabel_ = replaceStub(lblStageStub_, kScoreDigits, 8, 14, '0', "1");
    targetLabel_ = replaceStub(lblTargetStub_, kScoreDigits, 8, 14, '0', "0");
    leftCountLabel_ = replaceStub(lbLeftCountStub_, kLeftCountDigits, 13, 20, '0', "11");
    bonusLabel_ = replaceStub(lbBonusScoreStub_, kLeftCountDigits, 13, 20, '0', "11");
    // '/' comes directly before '0' in ASCII, so an atlas that begins with it has one extra glyph
    // ahead of the digits. The text "/12" draws that glyph and then 12, which is why the bowl's
    // texts start with a slash.
    coinsLabel_ = replaceStub(lbCandyBowlCountStub_, kBowlDigits, 11, 18, '/', "/0");
    gScoreLabel() = scoreLabel_;

    // The bowl fills from the bottom over the prop button.
    gauge_ = sugar::BarProgress::create(kGaugeFrame);
    // Midpoint y 0 holds the lower edge in place, and the change rate of 0 across and 1 up lets
    // only the height follow the percentage.
    gauge_->setMidpoint(sugar::Vec2(0.5f, 0));
    gauge_->setBarChangeRate(sugar::Vec2(0, 1));
    gauge_->setPercentage(0);
    if (btnProp_ && btnProp_->getParent()) {
        gauge_->setPosition(btnProp_->getPosition());
        gauge_->setAnchorPoint(btnProp_->getAnchorPoint());
        btnProp_->getParent()->addChild(gauge_, btnProp_->getZOrder() + 1);
    }

    // Taken before the panel has ever moved: slidePropPanel() works out both ends of its slide
    // from this place.
    if (layerProp_) propPanelHome_ = layerProp_->getPosition();

    // Building a scene resets these shared values even if an older GameScene is still running.
    // Whatever the new scene should continue from must therefore be in the store before it is
    // made.
    gScore() = gHighScore() = gCurrentStage() = 0;
    gCurrentWidth() = kBoardWidth;
    gBoardChangedSinceEvaluation() = true;
    showNode(lbHint_, false);
    setLocalizedText(lbContinue_, "game_continue");
    setLocalizedText(lbHighScoreLabel_, "game_label_high_score");
    setLocalizedText(lbStageLabel_, "game_label_stage");
    setLocalizedText(lbTargetLabel_, "game_label_target");
    setLocalizedText(lbPropLayerInfo_, "game_prop_info");
    setLocalizedText(lbLeftCountLabel_, "game_label_left");
    setLocalizedText(lbBonusScoreLabel_, "game_label_bonus");
    localizeButtonTitles(layerContinue_);
    // Comes after the coin label and the gauge are made, as it fills both.
    updateCoins();

    // A showRate of 8 shows the button, 7 hides it.
    showNode(btnShare_, analyticsConfigInt("showRate") > 7);
    if (nodeTopTop_)
        showNode(nodeTopTop_->getChildByTag(1), KTPlayC::isEnabled() && sugar::Device::isChinese());
}

void GameScene::onEnter() {
    sugar::Layer::onEnter();
    // A node can be entered more than once. The layers, the loading and the schedule below belong
    // to the first time only; a repeat would add a second set and reload the game over the one in
    // play.
    if (entered_) return;
    entered_ = true;

    gIsAllGameOver() = false;
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist");

    // Without a gameLayer_ in the layout the size comes from the grid itself, columns and rows
    // times the gem size.
    const sugar::Size boardSize =
        gameLayer_ ? gameLayer_->getContentSize()
                   : sugar::Size(kBoardWidth * kGemSize, kBoardHeight * kGemSize);
    gGameLayer() = sugar::Layer::create();
    gGameLayer()->setContentSize(boardSize);
    gScoreLayer() = sugar::Layer::create();
    gScoreLayer()->setContentSize(boardSize);
    cursor_.attach(gGameLayer().get(), kGemSize, kBoardWidth, kBoardHeight);
    hover_.attach(gGameLayer().get(), kGemSize, kBowlDigits, 11, 18, '/');

    // Set before a stage is started, since processClick() and pointerHovered() use it to turn a
    // point on the screen into a cell.
    gScale() = boardScaleForScreenHeight(sugar::Director::getInstance()->getVisibleSize().height);
    if (gameLayer_) {
        // Shrinks towards the bottom middle, so the board stays centred.
        gameLayer_->setAnchorPoint(sugar::Vec2(0.5f, 0));
        if (gScale() < 1) {
            gameLayer_->setScale(gScale());
            // Scaling about the bottom edge lowers the board's top, and the node above follows it
            // down. A board 320 high at scale 0.75 loses 80, so the node moves down by 80.
            if (nodeTopBottom_)
                nodeTopBottom_->setPosition(nodeTopBottom_->getPosition() -
                                            sugar::Vec2(0, boardSize.height * (1 - gScale())));
        }
        gameLayer_->addChild(gGameLayer());
        // The score layer is a child of the scene, not of gameLayer_. It takes the same anchor,
        // position and scale so that a cell centre falls on the same spot in both layers, and
        // flying gems start where they stood.
        gScoreLayer()->setAnchorPoint(gameLayer_->getAnchorPoint());
        gScoreLayer()->setPosition(gameLayer_->getPosition());
    }
    gScoreLayer()->setScale(gScale());
    addChild(gScoreLayer(), 1);

    // Both branches clear and fill gGameLayer(), so the layers above have to exist by now.
    const ClassicStart start = loadClassicGame(isResume_);
    if (start.resume)
        resumeGame(start.cells);
    else
        initStage(gCurrentStage());

    // onLoaded() left these labels at 0; they are written again now that the game is loaded.
    setNumber(highScoreLabel_, gHighScore());
    setNumber(scoreLabel_, gScore());
    scheduleBoardStep(0);
}

// The fixed key lets onNoMoveLeft() stop the step and onFinalScoreAniFinished() start it again. An
// interval of 0 means once per frame.
void GameScene::scheduleBoardStep(float interval) {
    schedule([this](float dt) { onUpdate(dt); }, kBoardStepKey, interval);
}

// Only the first touch of an event counts, so two fingers landing together cannot take two groups.
void GameScene::onTouchesBegan(const std::vector<sugar::Touch*>& touches) {
    if (!touches.empty()) processClick(touches.front()->getLocation());
}

void GameScene::keyBackClicked() {
    // While a stage fills or is over there is nothing to pause; an open dialog (the pause
    // dialog itself, free coins, no coins) covers the pause button, so Back presses nothing.
    if (!pauseEnabled_) return;
    for (sugar::Node* child : getChildren())
        if (dynamic_cast<ModalDialog*>(child)) return;
    btnPauseClicked(btnPause_.get(), 0);
}

bool GameScene::keyPressed(sugar::Key key, bool shift) {
    if (panelOpen_) {
        // Escape closes the brush panel as its close item would. Tab reaches the panel's
        // items; while one has the focus the arrows, Enter and Space stay with it, and a press
        // hands them back to the board's cursor (to pick the gem the brush paints).
        if (key == sugar::Key::Escape) {
            onPropCancelClicked(nullptr);
            return true;
        }
        auto* panel =
            layerProp_ ? dynamic_cast<sugar::Menu*>(layerProp_->getChildByTag(0)) : nullptr;
        if ((key == sugar::Key::Tab || propFocus_.focused()) &&
            propFocus_.keyPressed(key, shift, {panel}))
            return true;
    }
    if (key == sugar::Key::H) {
        BoardHover::toggle(this);
        return true;
    }
    // The board may have lost columns since the last key, so the cursor's limit is refreshed
    // before it moves.
    cursor_.setColumns(gCurrentWidth());
    return cursor_.keyPressed(key);
}

// Previews what a tap would take. The group stays empty when hovering is off, the game is over,
// the brush is active or the pointer is beside the board, and fewer than two gems hide the
// preview.
void GameScene::pointerHovered(const sugar::Vec2& at) {
    int x = 0, y = 0;
    std::vector<int> group;
    if (BoardHover::enabled() && !gIsGameOver() && !isPropMode_ && gameLayer_ &&
        cellForTouch(at, gameLayer_->getPosition(), gameLayer_->getContentSize().width, gScale(), x,
                     y))
        findConnectedGems(group, x, y);
    if (group.size() < 2) {
        hover_.hide();
        return;
    }
    std::vector<std::pair<int, int>> cells;
    // An index counts along the rows from column 0: on a board 10 wide, 23 is column 3 of row 2.
    for (int index : group) cells.emplace_back(index % kBoardWidth, index / kBoardWidth);
    // Uses the same groupScore() that removeConnectedGems() adds, so the preview and the payment
    // agree.
    hover_.show(cells, groupScore(static_cast<int>(group.size())));
}

void GameScene::describe(sugar::ValueMap& out) const {
    sugar::Layer::describe(out);
    // False from initStage() until the sprites are in place, and whenever the board has not
    // settled, so a reader can wait for it before tapping.
    out["boardIdle"] = sugar::Value(gInitedBoardSprite() && isBoardSettled());
}

void GameScene::onUpdate(float) {
    // Goes first, since the width and the settled state read below can change during the step.
    stepBoard(*this);
    // Columns closing up from the right take the cursor with them: it never stands past the
    // board, where the next arrow would first have to bring it back.
    cursor_.setColumns(gCurrentWidth());
    hover_.boardReady(!gIsGameOver() && !isPropMode_ && isBoardSettled(), this);
}

// A new stage is saved only once it is complete. Enabling pause also opens the way for
// saveIfPlaying(), which relies on the same flag.
void GameScene::onBoardFilled() {
    save();
    setPauseEnabled(true);
}

void GameScene::onFirstLandingInFrame() {
    char name[32];
    // The mask keeps the lowest two bits, 0 to 3, which picks one of tap-0 to tap-3.
    std::snprintf(name, sizeof name, "sounds/tap-%u.wav", sugar::random32() & 3);
    playSound(name);
}

void GameScene::onNoMoveLeft() {
    sugar::AudioEngine::getInstance()->stopAllEffects();
    // The step must rest while the end animations run, because onClearResultEnd() empties the
    // sprite list. onFinalScoreAniFinished() schedules it again.
    unschedule(kBoardStepKey);
    createGameOver();
}

void GameScene::processClick(const sugar::Vec2& point) {
    hover_.hide(); // the board is about to change under it
    if (gIsGameOver() || !gameLayer_) return;
    int x = 0, y = 0;
    if (!cellForTouch(point, gameLayer_->getPosition(), gameLayer_->getContentSize().width,
                      gScale(), x, y))
        return;
    // Checked before any group is looked for, so a tap with the brush never pops gems.
    if (isPropMode_) {
        applyBrush(x, y);
        return;
    }
    // A lone gem gives 1 and stays: the && then skips the removal, and neither sound nor score
    // follows.
    if (markConnectedGems(x, y) >= 2 && removeConnectedGems(x, y)) {
        playSound("sounds/syms.wav");
        showNode(lbHint_, false);
    }
}

// Takes the group off the board, then scores it at once and leaves the rest to effects on the
// score layer. Returns false, with nothing scored, when there was no group to take.
bool GameScene::removeConnectedGems(int x, int y) {
    std::vector<RemovedGem> group = takeConnectedGems(x, y);
    if (group.empty()) return false;
    const int n = static_cast<int>(group.size());
    const sugar::Size win = sugar::Director::getInstance()->getVisibleSize();
    const float layerScale = gScoreLayer() ? gScoreLayer()->getScale() : 1.0f;
    const float layerWidth = gScoreLayer() ? gScoreLayer()->getContentSize().width : 320.0f;

    // Centre of a cell in the layer's own units. With 10 columns and gems of 32, index 23 gives
    // (3.5 * 32, 2.5 * 32), that is (112, 80).
    auto cellCentre = [](int index) {
        return sugar::Vec2((index % kBoardWidth + 0.5f) * kGemSize,
                           (index / kBoardWidth + 0.5f) * kGemSize);
    };

    // The points of every gem fly to the score, one after the other.
    for (int i = 0; i < n; ++i) {
        // Each label shows one gem's share for a group of this size, not the total.
        sugar::Label* points =
            sugar::DigitLabel::create(std::to_string(gemScoreInGroup(n)), kBowlDigits, 11, 18, '/');
        points->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
        points->setPosition(cellCentre(group[i].index));
        points->setScale(0.8f);
        if (gScoreLayer()) gScoreLayer()->addChild(points, 2);
        // Starts are 0.1 s apart: the fifth label waits 0.4 s and is gone at 1.4 s. The target is
        // in the layer's own units, so a smaller scale needs a larger x: for a layer 320 wide it
        // is 245 at scale 1 and 490 at scale 0.5.
        points->runAction(sugar::Sequence::create({
            sugar::DelayTime::create(i * 0.1f),
            sugar::Spawn::create({
                sugar::EaseBackOut::create(
                    sugar::MoveTo::create(1, sugar::Vec2((layerWidth - 75) / layerScale, 340))),
                sugar::EaseBackOut::create(sugar::ScaleTo::create(1, 1.0f)),
            }),
            sugar::RemoveSelf::create(),
        }));
    }

    // The whole sum is added now, not as the labels arrive, so leaving the scene in mid-flight
    // loses no points.
    addScore(groupScore(n));

    // Group sizes without a praise picture give null and skip this block.
    if (const char* praise = praiseFrameForGroup(n)) {
        sugar::Sprite* picture = sugar::Sprite::create(praise);
        picture->setPosition(win.width / 2, 200);
        picture->setScale(0.1f);
        addChild(picture, kPraiseZOrder);
        // The two parts run together and take as long as the longer one, 1 s; after another second
        // the picture removes itself.
        picture->runAction(sugar::Sequence::create({
            sugar::Spawn::create({
                sugar::MoveTo::create(0.5f, sugar::Vec2(win.width / 2, win.height * 0.7f)),
                sugar::ScaleTo::create(1, 1.0f),
            }),
            sugar::DelayTime::create(1),
            sugar::RemoveSelf::create(),
        }));
        playSound("sounds/Good.wav");
    }

    // The gems themselves fly into the candy bowl.
    for (RemovedGem& gem : group) {
        if (sugar::Sprite* sprite = gem.sprite.get()) {
            // A fall still in progress would otherwise pull against the flight to the bowl.
            sprite->stopAllActions();
            // The sprite changes parents here; the pointer in `gem` keeps it alive between leaving
            // the one and joining the other.
            sprite->removeFromParent();
            sprite->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
            sprite->setPosition(cellCentre(gem.index));
            if (gScoreLayer()) gScoreLayer()->addChild(sprite, 1);
            sprite->runAction(sugar::Sequence::create({
                sugar::MoveTo::create(0.5f, sugar::Vec2(160, 355)),
                sugar::RemoveSelf::create(),
            }));
        }
        // Outside the sprite check, so a gem without a picture still counts towards the bowl.
        if (addCandyToBowl()) playSound("sounds/add_bowl.wav");
        updateCoins();
    }
    return true;
}

void GameScene::addScore(int n) {
    gScore() += n;
    setNumber(scoreLabel_, gScore());

    // Reaching the target exactly is enough. The flag limits the effect to one showing per stage,
    // and initStage() clears it.
    if (gScore() >= getStageTarget(gCurrentStage()) && !gIsFinishStageShown()) {
        if (animationManager_) animationManager_->play("FinisStage");
        playSound("sounds/finish-stage.wav");
        gIsFinishStageShown() = true;
    }

    // An equal score is no record. Each further gain is stored, but the coin refresh, the report
    // and the fanfare happen only when storeHighScore() says that an award was given.
    if (gScore() > gHighScore()) {
        gHighScore() = gScore();
        const bool awarded = storeHighScore(gHighScore());
        setNumber(highScoreLabel_, gHighScore());
        if (awarded) {
            updateCoins();
            GameAnalytics::onReward(kHighScoreAward, "破纪录");
            playSound("sounds/record-breaking.wav");
            if (animationManager_) animationManager_->play("NewHighScore");
        }
    }
}

// Sets the labels of this stage and already prepares the splash for the next, because "NewStage"
// plays before initStage() runs again. Stage index 0 shows as 1, and its splash text says 2.
void GameScene::showStageLabels(int stage) {
    setNumber(stageLabel_, stage + 1);
    setNumber(targetLabel_, getStageTarget(stage));
    newStageLevelText_ = localizedTextWithNumber("game_splash_stage", stage + 2);
    newStageTargetText_ = localizedTextWithNumber("game_splash_target", getStageTarget(stage + 1));
    setLabelText(lblNewStageLevel_, newStageLevelText_);
    setLabelText(lblNewStageTarget_, newStageTargetText_);
}

// Starts a stage on a fresh, full-width board. Pause stays off until onBoardFilled(), so a board
// that is still filling cannot be saved by saveIfPlaying().
void GameScene::initStage(int stage) {
    gGameOverStageAdded() = gIsStageInited() = gIsGameOver() = false;
    gInitedBoardSprite() = gIsFinishStageShown() = false;
    setPauseEnabled(false);
    gCurrentWidth() = kBoardWidth;
    // Taken before the first gem is popped: a bought replay goes back to this score.
    stageStartScore_ = gScore();

    analyticsLogEvent("initStage", {{"level", std::to_string(stage)}});
    showStageLabels(stage);

    // The last stage's hidden gems go with it.
    if (gGameLayer()) gGameLayer()->removeAllChildren();
    setupBoard();
    gIsStageInited() = true;
    GameAnalytics::onMissionBegin(missionName(stage));
}

void GameScene::resumeGame(const std::vector<int>& cells) {
    gIsStageInited() = gIsGameOver() = false;
    // A resumed stage counts from the score it was saved with, and one saved past its target
    // has had its target effect.
    stageStartScore_ = gScore();
    gIsFinishStageShown() = gScore() >= getStageTarget(gCurrentStage());
    showStageLabels(gCurrentStage());
    if (gGameLayer()) gGameLayer()->removeAllChildren();
    restoreBoard(cells);
    gIsStageInited() = true;
    // The saved cells are put back whole, so there is no filling to wait for and pause can open at
    // once.
    gInitedBoardSprite() = true;
    setPauseEnabled(true);
}

// Decides the outcome before any animation: the stage counter, the highest stage and a failure are
// all settled here, and the later steps only show them.
void GameScene::createGameOver() {
    gIsGameOver() = true;
    setPauseEnabled(false);

    gLeftGems() = collectLeftGems();
    const int left = static_cast<int>(gLeftGems().size());
    stageBonus_ = leftGemBonus(left);
    // Copied before the counter goes up, so the report names the stage just played.
    const int stage = gCurrentStage();
    // The bonus counts towards passing although addScore() receives it only in
    // onFinalScoreAniFinished().
    if (isStagePassed(stage, gScore(), stageBonus_)) {
        GameAnalytics::onMissionCompleted(missionName(stage));
        ++gCurrentStage();
        gGameOverStageAdded() = true;
        GameData* data = GameData::getInstance();
        // Only ever raised, so replaying an early stage does not lower it.
        if (data->getMaxLevel() < gCurrentStage()) data->setMaxLevel(gCurrentStage());
    } else {
        GameAnalytics::onMissionFailed(missionName(stage), "fail");
        storeStageFailed();
    }

    if (!layerFinish_ || layerFinish_->isVisible()) return;
    layerFinish_->setVisible(true);
    // Fades in from nothing over 2 s; the end of that fade is what starts updateGameOver().
    layerFinish_->setOpacity(0);
    layerFinish_->runAction(sugar::Sequence::create({
        sugar::FadeIn::create(2),
        sugar::CallFunc::create([this] { onFinishIn(layerFinish_.get()); }),
    }));
    setNumber(leftCountLabel_, left);
    setNumber(bonusLabel_, stageBonus_);
    // The blinking takes 1 s and is over before the 2 s fade ends and updateGameOver() hides the
    // same sprites.
    for (int index : gLeftGems())
        if (sugar::Sprite* sprite = gBoardSprites()[index].get())
            sprite->runAction(sugar::Blink::create(1, 3));
    playSound("sounds/light.wav");
}

void GameScene::onFinishIn(sugar::Node*) {
    updateGameOver();
}

void GameScene::playHideSound() {
    playSound("sounds/bubbleStick.wav");
}

void GameScene::updateGameOver() {
    const int left = static_cast<int>(gLeftGems().size());
    float lastDelay = 0;
    for (int i = 0; i < left; ++i) {
        sugar::Sprite* sprite = gBoardSprites()[gLeftGems()[i]].get();
        // The first eight go one by one with a pop each; the rest all together, with one pop.
        const bool oneByOne = i < 8;
        // Gem 0 goes at once, gem 7 after 0.7 s, and gem 8 and all later ones after 0.8 s.
        const float delay = oneByOne ? i * 0.1f : 0.8f;
        if (i == 8) playHideSound();
        lastDelay = delay;
        if (!sprite) continue;
        std::vector<sugar::FiniteTimeAction*> steps = {sugar::DelayTime::create(delay),
                                                       sugar::Hide::create()};
        // Placed after the Hide, so the pop is heard as the gem vanishes.
        if (oneByOne) steps.push_back(sugar::CallFunc::create([this] { playHideSound(); }));
        sprite->runAction(sugar::Sequence::create(steps));
    }
    scheduleOnce([this](float) { onClearResultEnd(); }, "onClearResultEnd", 0.1f * lastDelay);
}

void GameScene::onClearResultEnd() {
    const sugar::Size win = sugar::Director::getInstance()->getVisibleSize();
    const float layerScale = gScoreLayer() ? gScoreLayer()->getScale() : 1.0f;
    if (bonusLabel_) {
        // Remembered because the label flies to the score; onFinalScoreAniFinished() puts it back
        // for the next stage.
        bonusHome_ = bonusLabel_->getPosition();
        bonusLabel_->runAction(sugar::Sequence::create({
            sugar::Blink::create(2, 5),
            sugar::EaseBackOut::create(
                sugar::MoveTo::create(1, sugar::Vec2(win.width - 60, layerScale * 320 + 75))),
            sugar::CallFunc::create([this] { onFinalScoreAniFinished(bonusLabel_.get()); }),
        }));
    } else {
        // With no label to animate the chain goes on directly, so the stage still ends.
        onFinalScoreAniFinished(nullptr);
    }
    gLeftGems().clear();
    // Lets go of the sprites but keeps the list at its full size, so it can still be indexed by
    // cell.
    gBoardSprites().assign(kNumTotalGems, nullptr);
}

void GameScene::onFinalScoreAniFinished(sugar::Node*) {
    showNode(layerFinish_, false);
    if (bonusLabel_) {
        bonusLabel_->setPosition(bonusHome_);
        bonusLabel_->setVisible(true);
    }
    // The bonus enters the score here, and may set a new record on the way.
    addScore(stageBonus_);
    // createGameOver() set this when the stage was passed.
    if (gGameOverStageAdded()) {
        gIsStageInited() = false;
        if (animationManager_) animationManager_->play("Win");
        playSound("sounds/Cartoon_Win.wav");
    } else {
        gIsAllGameOver() = true;
        if (animationManager_) animationManager_->play("GameOver");
        playSound("sounds/disappointment.wav");
        storeGameOver();
    }
    // Restarts the step that onNoMoveLeft() stopped.
    scheduleBoardStep(1.0f / 60);
}

// "Win" leads to "NewStage", and the end of that starts the stage. Other timelines that end, such
// as "GameOver", need no follow-up.
void GameScene::onTimelineFinished(const std::string& name) {
    if (name == "Win") {
        if (animationManager_) animationManager_->play("NewStage");
        playSound("sounds/info_swoop_in1.wav");
    } else if (name == "NewStage") {
        initStage(gCurrentStage());
        if (targetLabel_) targetLabel_->runAction(sugar::Blink::create(2, 6));
    }
}

void GameScene::onContinueGameButtonClicked(sugar::Ref* sender, unsigned) {
    const int tag = clickedTag(sender);
    if (tag == 0) {
        // The balance is never clamped in GameData, so the price is checked before anything is
        // bought.
        if (GameData::getInstance()->getPropCount() < kContinuePrice) {
            showNoCoinsDialog();
            return;
        }
        if (!buyContinueReplay(stageStartScore_)) return; // the offer stays (the store logged why)
        GameAnalytics::onItemPurchase("continue", 1, kContinuePrice);
        GameAnalytics::onItemUse("continue", 1);
        // Comes after the purchase because building the scene resets the shared score and stage,
        // and the new scene then loads the stored game.
        sugar::Director::getInstance()->replaceScene(GameScene::scene(true));
    } else if (tag == 1) {
        storeNewGame();
        // Leaves without the save() that onBack() makes, so the finished game is not saved over
        // the fresh start.
        goToMainMenu();
    }
}

// Reads the balance and the bowl count from the store each time, so it can be called after any
// purchase, award or closed dialog.
void GameScene::updateCoins() {
    GameData* data = GameData::getInstance();
    const int coins = data->getPropCount();
    setLabelText(coinsLabel_, "/" + std::to_string(coins));
    gaugePercent_ = candyBowlPercent(data->getCollectCandyCount(), coins);
    if (gauge_) gauge_->setPercentage(static_cast<float>(gaugePercent_));
}

void GameScene::showToast(const std::string& message) {
    Toast::show(this, message, Toast::kShortSeconds);
}

void GameScene::showNoCoinsDialog() {
    NoCoinsLayout::showDialog(this, this);
}

void GameScene::onDismiss(void*) {
    updateCoins();
}

void GameScene::onBack() {
    save();
    goToMainMenu();
}

// pauseEnabled_ doubles as the sign of a playable board: it is off while a stage fills and after
// it ends, when there is no position worth resuming.
void GameScene::saveIfPlaying() {
    if (pauseEnabled_) save();
}

void GameScene::saveRunningGame() {
    sugar::Scene* scene = sugar::Director::getInstance()->getRunningScene();
    // Does nothing when no scene runs, the scene is empty or its first child is another screen.
    if (!scene || scene->getChildrenCount() == 0) return;
    if (auto* classic = dynamic_cast<GameScene*>(scene->getChildren().front()))
        classic->saveIfPlaying();
}

void GameScene::goToMainMenu() {
    sugar::Director::getInstance()->replaceScene(MainScene::scene());
}

void GameScene::setPauseEnabled(bool enabled) {
    // Kept apart from the button, which the layout may lack; keyBackClicked() and saveIfPlaying()
    // read the flag.
    pauseEnabled_ = enabled;
    if (btnPause_) btnPause_->setEnabled(enabled);
}

void GameScene::btnPauseClicked(sugar::Ref*, unsigned) {
    playSound(kButtonClickSound);
    analyticsLogEvent("onPauseClicked");
    openOver(this, PauseLayer::getLayer(), kDialogZOrder);
}

void GameScene::onShareClicked(sugar::Ref*, unsigned) {
    playSound(kButtonClickSound);
    analyticsLogEvent("onGameShareClicked");
    const std::string content = localizedTextWithNumber("share_level_content", gScore());
    const std::string path = sharePicturePath();

    sugar::RefPtr<sugar::Sprite> banner;
    if (analyticsConfig("showBanner") == "1") {
        banner = sugar::Sprite::create("share/banner.png");
        banner->setPosition(160, 25);
        // Added to the running scene only so that it appears in the rendered picture.
        if (sugar::Node* parent = getParent()) parent->addChild(banner, kDialogZOrder);
    }
    sugar::Image picture;
    const bool rendered = sugar::Director::getInstance()->renderScene(picture);
    // Taken off before the result is checked, so a failed picture does not leave the banner on the
    // screen.
    if (banner) banner->removeFromParent();
    if (!rendered || !picture.saveJpeg(path)) {
        SUGAR_LOGE("share: the screen could not be saved to %s", path.c_str());
        return;
    }
    // The host shares on its own; nothing is paid for this share.
    HostBridge::send("startShare",
                     {{"to_be_called", "onShared"}, {"content", content}, {"imagePath", path}});
}

void GameScene::onPropClicked(sugar::Ref*, unsigned) {
    playSound(kButtonClickSound);
    // A second press closes the panel and costs nothing.
    if (panelOpen_) {
        closePropPanel();
        showNode(grayMask_, false);
        return;
    }
    // Only checks that the brush is affordable; the coins are spent in applyBrush(), once a gem is
    // painted.
    if (GameData::getInstance()->getPropCount() < kBrushPrice) {
        showNoCoinsDialog();
        return;
    }
    showNode(grayMask_, true);
    if (layerProp_) {
        if (sugar::Node* parent = layerProp_->getParent()) parent->reorderChild(layerProp_, 100);
        slidePropPanel(true);
    }
    panelOpen_ = true;
    // From now on processClick() sends taps to the brush instead of popping groups.
    isPropMode_ = true;
}

void GameScene::stopItemBlinking() {
    if (!chosenItem_) return;
    chosenItem_->stopAllActions();
    // The blinking may have been stopped halfway through a fade, so full opacity is restored.
    chosenItem_->setOpacity(255);
    chosenItem_ = nullptr;
}

void GameScene::onPropItemClicked(sugar::Ref* sender) {
    playSound(kButtonClickSound);
    auto* item = dynamic_cast<sugar::Node*>(sender);
    if (!isPropMode_ || !item) return;
    stopItemBlinking();
    // The item's tag is the colour it paints.
    selectedColour_ = item->getTag();
    chosenItem_ = item;
    item->runAction(sugar::RepeatForever::create(sugar::Sequence::create({
        sugar::FadeIn::create(0.25f),
        sugar::DelayTime::create(0.3f),
        sugar::FadeOut::create(0.25f),
    })));
    showNode(grayMask_, false);
}

void GameScene::slidePropPanel(bool down) {
    // Always between the same two places, so opening and closing quickly cannot make it drift.
    layerProp_->stopAllActions();
    // Open is one panel height below home: with home at y 400 and a height of 100, it is 300.
    const sugar::Vec2 open = propPanelHome_ - sugar::Vec2(0, layerProp_->getContentSize().height);
    sugar::FiniteTimeAction* move = sugar::MoveTo::create(0.4f, down ? open : propPanelHome_);
    if (down)
        layerProp_->runAction(sugar::EaseBackOut::create(move));
    else
        layerProp_->runAction(sugar::EaseBackIn::create(move));
}

void GameScene::closePropPanel() {
    if (panelOpen_ && layerProp_) slidePropPanel(false);
    panelOpen_ = false;
    propFocus_.clear();
    stopItemBlinking();
    isPropMode_ = false;
    // -1 means no colour chosen, so the brush has to be given one again after each opening.
    selectedColour_ = -1;
}

void GameScene::onPropCancelClicked(sugar::Ref*) {
    playSound(kButtonClickSound);
    if (panelOpen_) closePropPanel();
    showNode(grayMask_, false);
}

void GameScene::applyBrush(int x, int y) {
    const int index = boardIndex(x, y);
    const int cell = gBoard()[index];
    sugar::Sprite* sprite = gBoardSprites()[index].get();
    // Without a colour, or on an empty cell, the tap only shows the hint; the brush stays active
    // and nothing is charged.
    if (selectedColour_ < 0 || cell < 0 || !sprite) {
        showToast(localizedText("game_prop_brush_hint"));
        return;
    }
    if (!buyBrush(index, selectedColour_)) return; // nothing painted (the store logged why)
    sprite->stopAllActions();
    sprite->setOpacity(255);
    // New paint can join or split groups without a gem moving, so the change is flagged by hand.
    gBoardChangedSinceEvaluation() = true;
    sprite->setSpriteFrame(gemFrameName(selectedColour_));
    // Must follow the repaint, because it resets selectedColour_ to -1.
    closePropPanel();
    updateCoins();
    GameAnalytics::onItemPurchase("brush", 1, kBrushPrice);
    GameAnalytics::onItemUse("brush", 1);
    playSound("sounds/bubbleStick.wav");
}

void GameScene::onGetPropClicked(sugar::Ref*, unsigned) {
    playSound(kButtonClickSound);
    openOver(this, GetFreeCoinsLayout::getLayer(), kDialogZOrder);
}

void GameScene::onButtonClicked(sugar::Ref* sender, unsigned) {
    // The service is asked again at the press, as onLoaded() looked only once.
    if (clickedTag(sender) == 1 && KTPlayC::isEnabled()) KTPlayC::show();
}
