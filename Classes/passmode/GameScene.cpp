/*
 * Runs one adventure level on screen: it builds the board, the widgets and the level flow from the
 * catalogue row and the tile map, then feeds touches, keys and frame time into the flow. The flow
 * answers with queued events, and `playEvents` drains them to drive the board view, labels,
 * banners and dialogs, so a call that may change the flow is followed by `playEvents`. `flow_` is
 * set near the end of `buildLevel` and is what `isBuilt` tests. A failed build leaves the screen
 * up without play, so touch, button and back handling check for it.
 */
#include "Classes/passmode/GameScene.h"

#include "Classes/LayoutLoading.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/GameBackLayer.h"
#include "Classes/passmode/GameFailLayer.h"
#include "Classes/passmode/GameWinLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/ShopLayer.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SystemLabel.h"
#include "engine/tilemap/TmxParser.h"

#include <cstdio>
#include <ctime>

namespace passmode {

namespace {

constexpr const char* kStepKey = "boardStep";
constexpr const char* kStarLit = "passmode_images/star02.png";
constexpr const char* kStarUnlit = "passmode_images/star01.png";
constexpr const char* kStepHintParticle = "share/particle/shengyukuang.plist";
constexpr int kStepHintTag = 1;
// The banners over the board.
constexpr const char* kTargetBanner = "passmode_images/bg_game_target.png";
constexpr const char* kBonusBanner = "text/guoguan.png";
constexpr const char* kNoMatchBanner = "text/text_no_match.png";
constexpr const char* kPassBar = "images/bg_stage_pass.png";
constexpr const char* kFailBar = "images/bg_stage_fail.png";
// How long the toast of a win the store could not keep stays.
constexpr float kWinNotStoredSeconds = 3;
constexpr const char* kPassText = "text/finish-stage.png";
constexpr const char* kFailText = "text/gameover.png";
// The objectives banner's counts.
constexpr float kTargetCountFontSize = 13;
const sugar::Color3B kTargetCountColour(255, 248, 58);
// How far the title sits below the objectives banner's top edge, on its tab.
constexpr float kTargetTitleDrop = 17;

// `pattern` must hold exactly one int conversion. Output past 63 characters would be cut; the
// longest use here, the map path, needs at most 10 + 11 + 4 = 25.
std::string format(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

void setX(sugar::Node* node, float x) {
    node->setPosition(sugar::Vec2(x, node->getPosition().y));
}

} // namespace

GameScene::~GameScene() = default;

// `getLayer` hands the timeline player back separately. The scene stores it in a RefPtr of its
// own, because the local reference ends with this call.
GameScene* GameScene::node() {
    sugar::RefPtr<sugar::TimelinePlayer> player;
    GameScene* scene = getLayer(&player);
    if (scene) scene->setAnimationManger(player);
    return scene;
}

sugar::Scene* GameScene::scene() {
    return sceneWithLayer(node());
}

// Input is switched on before the build and whatever its outcome. After a failed build the back
// key still opens the pause dialog, and `onBack` then goes straight to the level map.
void GameScene::onLoaded() {
    HostBridge::send("startAd", {{"true", "show"}});
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    if (!buildLevel()) SUGAR_LOGE("passmode::GameScene: the level could not be built");
}

// Returns false at the first missing piece, with the widgets changed so far left as they are.
// `flow_` is created after the last check, so a false return means `isBuilt()` stays false.
// Widgets the layout lacks are skipped, apart from `bottomLayer` and `gameLayer`, which the board
// cannot do without.
bool GameScene::buildLevel() {
    PassGameData* data = PassGameData::getInstance();
    const int level = data->getCurrentLevel();
    const auto& levels = data->levels();
    // Level numbers index the catalogue directly and start at 1; entry 0 is refused. With 101
    // entries the playable levels are 1 to 100.
    if (level < 1 || level >= static_cast<int>(levels.size())) {
        SUGAR_LOGE("passmode::GameScene: level %d is not in the catalogue", level);
        return false;
    }
    if (lbLeftStepTitle_) lbLeftStepTitle_->setString(localizedText("level_moves"));
    if (!bottomLayer_ || !gameLayer_) {
        SUGAR_LOGE("passmode::GameScene: the layout lacks bottomLayer or gameLayer");
        return false;
    }
    levelItem_ = levels[level];
    // The same colour set goes to the starting board and to the flow below, so both work with the
    // same kinds of piece.
    colours_ = levelColours(levelItem_->candy);

    showPowerupLocks(layerBottom_.get(), level);

    // The layout holds a plain sprite where the score bar belongs. The bar is made from that
    // sprite, takes over its position, scale, parent and z order, and replaces it.
    if (spriteProgressStub_ && spriteProgressStub_->getParent()) {
        progressBar_ = sugar::BarProgress::create(spriteProgressStub_.get());
        if (progressBar_) {
            // A midpoint on the left edge and a change rate of (1, 0) make the bar grow from left
            // to right at full height.
            progressBar_->setMidpoint(sugar::Vec2(0, 0.5f));
            progressBar_->setBarChangeRate(sugar::Vec2(1, 0));
            progressBar_->setPercentage(0);
            progressBar_->setPosition(spriteProgressStub_->getPosition());
            progressBar_->setScaleX(spriteProgressStub_->getScaleX());
            progressBar_->setScaleY(spriteProgressStub_->getScaleY());
            // Parent and z order are read before the stub is removed, as it has no parent
            // afterwards.
            sugar::Node* parent = spriteProgressStub_->getParent();
            const int z = spriteProgressStub_->getZOrder();
            spriteProgressStub_->removeFromParent();
            parent->addChild(progressBar_, z);
        }
    }
    if (layerStars_ && layerStars_->getParent()) {
        layerStars_->getParent()->reorderChild(layerStars_.get(), 1000);
        // The markers and the bar's percentage in `updateScore` both take the three-star score as
        // their scale. Change one without the other and the bar no longer lines up with the stars.
        const int thresholds[3] = {levelItem_->onestar, levelItem_->twostar, levelItem_->threestar};
        const float width = layerStars_->getContentSize().width;
        for (int i = 0; i < 3; ++i)
            if (sugar::Node* star = layerStars_->getChildByTag(i))
                setX(star, starMarkerX(thresholds[i], levelItem_->threestar, width));
    }
    // The candy frames are registered before any piece or objective icon is created further down.
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("share/candy.plist");
    updateCoins();
    updatePowerupShow();

    const std::string mapFile = format("share/map/%d.tmx", level);
    // The map text is read once and used twice: parsed into the rules' starting board, and turned
    // into the tile map node that the view shows.
    const std::string xml = sugar::FileUtils::getInstance()->readText(mapFile);
    auto parsed = sugar::TmxParser::parse(xml, mapFile);
    if (!parsed.ok()) {
        SUGAR_LOGE("passmode::GameScene: the map %s cannot be read", mapFile.c_str());
        return false;
    }
    LevelBoard start;
    if (!start.build(*parsed.map, colours_)) return false;
    Slots slots = slotsForTarget(levelItem_->target);
    // Runs on the filled board and before the flow receives the slots, so the flow starts with the
    // final objective counts.
    start.applyObjectiveCounts(slots);
    sugar::TileMap* map = sugar::TileMap::createWithXml(xml, mapFile);
    if (!map) return false;

    // The view and the flow are both set up from `start`, so the sprites and the rules begin with
    // the same pieces.
    board_.build(this, bottomLayer_.get(), gameLayer_.get(), map, start);
    // The banners live on this layer at z order 70, below the dialogs at 200, so an open dialog
    // covers them.
    overlayLayer_ = sugar::Layer::create();
    addChild(overlayLayer_, kOverlayZOrder);
    cursor_.attach(gameLayer_.get(), LevelBoard::kCellSize, LevelBoard::kSize, LevelBoard::kSize);
    hover_.attach(gameLayer_.get(), LevelBoard::kCellSize, "share/score1.png", 15, 20, '0');

    LevelFlow::Options options;
    options.records = &gameLevelRecords();
    // From here on `isBuilt()` is true. The calls below must stay after this line: without a flow
    // `updateLeftStep` and `updateScore` return at once, and `slots()` is empty, which would hide
    // every objective cell.
    flow_ = std::make_unique<LevelFlow>(*levelItem_, start, slots, colours_,
                                        LevelProgress(*levelItem_), options);
    updateLeftStep();
    initTargetShow();
    updateScore();
    updateTargetShow();
    return true;
}

// In each cell the child tagged 0 is the count label and the child tagged 1 a placeholder icon,
// which is swapped for the real candy. Cells without an objective are hidden: with two slots,
// cells 0 and 1 are filled and the rest disappear.
void GameScene::initTargetShow() {
    if (!layerTargetFruit_) return;
    for (int i = 0; i < kShownTargetCells; ++i) {
        sugar::Node* cell = layerTargetFruit_->getChildByTag(i);
        if (!cell) continue;
        if (i >= static_cast<int>(slots().size())) {
            cell->setVisible(false);
            continue;
        }
        sugar::Node* placeholder = cell->getChildByTag(1);
        Candy* icon = Candy::create(slots()[i].candyType, 0);
        // If either is missing, the cell keeps what the layout gave it.
        if (!placeholder || !icon) continue;
        icon->setPosition(placeholder->getPosition());
        icon->setScale(placeholder->getScale());
        icon->setAnchorPoint(placeholder->getAnchorPoint());
        // Position, scale and anchor are copied first, since the cell may hold the last reference
        // to the placeholder. The icon then takes over tag 1.
        placeholder->removeFromParent();
        icon->setTag(1);
        cell->addChild(icon);
    }
}

// Refreshes the score as well, so one call after a batch of events covers both.
void GameScene::updateTargetShow() {
    if (layerTargetFruit_)
        for (int i = 0; i < kShownTargetCells && i < static_cast<int>(slots().size()); ++i)
            if (sugar::Node* cell = layerTargetFruit_->getChildByTag(i))
                setLabelText(dynamic_cast<sugar::Label*>(cell->getChildByTag(0)),
                             targetProgressText(slots()[i]));
    updateScore();
}

// Everything is worked out afresh from the total score, with no state kept between calls. With two
// stars earned, the sprites tagged 0 and 1 are lit and 2 is unlit.
void GameScene::updateScore() {
    if (!flow_ || !levelItem_) return;
    const int score = flow_->progress().totalScore;
    setLabelText(lbScore_.get(), format("%d", score));
    if (progressBar_) progressBar_->setPercentage(scoreBarPercent(score, levelItem_->threestar));
    const int stars = starsForScore(score, *levelItem_);
    if (layerStars_)
        for (int i = 0; i < 3; ++i)
            if (auto* star = dynamic_cast<sugar::Sprite*>(layerStars_->getChildByTag(i)))
                star->setSpriteFrame(i < stars ? kStarLit : kStarUnlit);
}

void GameScene::updateLeftStep() {
    if (!flow_) return;
    setLabelText(lbLeftStep_.get(), format("%d", flow_->progress().leftStep));
}

void GameScene::updateCoins() {
    setLabelText(lbCoins_.get(), format("%d", PassGameData::getInstance()->getCoinsCount()));
}

void GameScene::updatePowerupShow() {
    showPowerupCounts(layerBottom_.get());
}

void GameScene::updatePropButtonEnable(int k, bool enabled) {
    setPropButtonEnabled(layerBottom_.get(), k, enabled);
}

void GameScene::openPowerupShop() {
    openOver(this, ShopLayer::getLayer(), kDialogZOrder);
}

// `entered_` limits the start to the first entry; a second run would replay the banner and start
// the flow again. The frame callback is scheduled here, so `step` already runs while the
// objectives banner shows, before `flow_->start()`.
void GameScene::onEnter() {
    sugar::Layer::onEnter();
    if (entered_ || !isBuilt()) return;
    entered_ = true;
    playMusic("sounds/bg2.mp3");
    schedule([this](float dt) { step(dt); }, kStepKey);
    playObjectivesBanner();
}

// `isBuilt()` is tested first because the flow is dereferenced after it. Idle needs both halves:
// the flow has nothing pending and the sprites have stopped moving.
void GameScene::describe(sugar::ValueMap& out) const {
    sugar::Layer::describe(out);
    out["boardIdle"] = sugar::Value(isBuilt() && flow_->idle() && board_.standsStill());
    out["bonusTime"] = sugar::Value(isBuilt() && flow_->progress().isBonusTime);
}

// Play begins when the banner has left, after `kBannerInDelay` + `kBannerMove` + `kBannerHold` +
// `kBannerMove`. Unlike the other banners, this one starts the next stage itself, through
// `onShowIn`, so each path must reach that call.
void GameScene::playObjectivesBanner() {
    const sugar::Size screen = sugar::Director::getInstance()->getVisibleSize();
    // The board slides in from the right while the banner shows what to collect.
    board_.slideIn(kBannerMove);
    sugar::Sprite* banner = sugar::Sprite::create(kTargetBanner);
    if (!banner) {
        onShowIn(); // nothing to show: play begins at once
        return;
    }
    const sugar::Size size = banner->getContentSize();
    // One full banner height above the screen's edge, hence out of view: on a screen 480 high, a
    // banner 100 high waits at y = 580. It leaves to the same point.
    const sugar::Vec2 top(screen.width / 2, screen.height + size.height);
    banner->setPosition(top);
    const sugar::Vec2 centre(size.width / 2, size.height / 2);
    if (sugar::BitmapLabel* title =
            sugar::BitmapLabel::create(localizedText("level_target"), "fonts/title.fnt")) {
        title->setPosition(sugar::Vec2(centre.x, size.height - kTargetTitleDrop));
        title->setScale(0.45f);
        banner->addChild(title);
    }
    const int count = static_cast<int>(slots().size());
    for (int i = 0; i < count; ++i) {
        const float x = centre.x + targetBannerEntryX(i, count);
        if (Candy* icon = Candy::create(slots()[i].candyType, 0)) {
            icon->setPosition(sugar::Vec2(x, centre.y));
            banner->addChild(icon);
        }
        if (sugar::SystemLabel* label = sugar::SystemLabel::create(format("%d", slots()[i].count),
                                                                   "Arial", kTargetCountFontSize)) {
            label->setColor(kTargetCountColour);
            label->setPosition(sugar::Vec2(x, centre.y - 25));
            banner->addChild(label);
        }
    }
    overlayLayer_->addChild(banner);
    banner->runAction(sugar::Sequence::create(
        {sugar::DelayTime::create(kBannerInDelay),
         sugar::MoveTo::create(kBannerMove, sugar::Vec2(screen.width / 2, screen.height / 2)),
         sugar::DelayTime::create(kBannerHold), sugar::MoveTo::create(kBannerMove, top),
         sugar::CallFunc::create([this] { onShowIn(); }), sugar::RemoveSelf::create()}));
}

// The flow's opening events are played at once, before the guide is considered, so a guide step
// comes up over a level already in play.
void GameScene::onShowIn() {
    flow_->start();
    playEvents();
    // A pause dialog opened during the banner would lie under the guide, out of reach: the
    // guide waits until it has closed.
    guidePending_ = GuideLayer::shouldShow(levelItem_->stageid);
    showPendingGuide();
}

// Called when the banner has gone and again every frame, so a waiting guide appears soon after the
// pause dialog closes. The flag is cleared before the guide is shown, so it comes up once.
void GameScene::showPendingGuide() {
    if (!guidePending_ || isPaused()) return;
    guidePending_ = false;
    guide_ = GuideLayer::showGuideLayer(this, levelItem_->stageid, bottomLayer_.get());
}

// Looks for the dialog among the direct children and keeps no flag, so it stays right however the
// dialog was closed.
bool GameScene::isPaused() const {
    for (sugar::Node* child : getChildren())
        if (dynamic_cast<PauseLayer*>(child)) return true;
    return false;
}

// `group` stays empty when a tap is not possible or the pointer is off the board. That case and a
// single piece both fall under the size test and hide the highlight.
void GameScene::pointerHovered(const sugar::Vec2& at) {
    int x = 0, y = 0;
    std::vector<int> group;
    // Lit only where a tap would pop it.
    if (BoardHover::enabled() && isBuilt() && flow_->canTap() && powerups_.armedProp == 0 &&
        board_.cellAt(at, x, y))
        group = findConnectedGems(flow_->rules().board, x, y);
    if (group.size() < 2) {
        hover_.hide();
        return;
    }
    std::vector<std::pair<int, int>> cells;
    // The group comes as single-number cell codes; the highlight wants column and row pairs.
    for (int code : group) cells.emplace_back(codeX(code), codeY(code));
    const int n = static_cast<int>(group.size());
    // Zero means the group would make no special candy, and the highlight then gets an empty
    // sprite name.
    const int special = specialForGroup(n);
    hover_.show(cells, groupPopScore(n), special ? Candy::getSpriteName(special, 0) : "");
}

// `cellAt` writes the cell into `touchX_` and `touchY_`, where it waits for `onTouchEnded`. Off
// the board, or on a cell without a piece, `touchOnBoard_` becomes false and the touch is refused.
bool GameScene::onTouchBegan(sugar::Touch* touch) {
    hover_.hide(); // the board is about to change under it
    // The piece under the touch's start is the one its end pops.
    touchOnBoard_ = isBuilt() && board_.cellAt(touch->getLocation(), touchX_, touchY_) &&
                    board_.candyAt(touchX_, touchY_) != nullptr;
    if (!touchOnBoard_) return false;
    // A touch that used the armed powerup pops nothing when it is lifted.
    if (powerups_.armedProp != 0) touchOnBoard_ = !applyArmedPowerup(touchX_, touchY_);
    // The touch is claimed even when a powerup has used it up; `touchOnBoard_` is then false, and
    // lifting the finger does nothing.
    return true;
}

// True means the touch belongs to the powerup, including when the powerup could not act on that
// cell. False is returned only when none is armed.
bool GameScene::applyArmedPowerup(int x, int y) {
    if (powerups_.armedProp == 0) return false;
    const PowerupBar::Apply done = powerups_.apply(flow_->rules(), x, y);
    if (done == PowerupBar::Apply::None) return true; // stays armed; the touch is still its
    // Reached only after the powerup has acted; a touch it could not use leaves the buttons as
    // they were.
    for (int k = 1; k <= kPowerupCount; ++k) updatePropButtonEnable(k, true);
    // A removed piece leaves a gap to refill. The other powerups leave the board full, so it is
    // only searched again.
    if (done == PowerupBar::Apply::Removed)
        flow_->refillAfterPowerup();
    else
        flow_->searchAfterPowerup();
    playEvents();
    return true;
}

void GameScene::onTouchEnded(sugar::Touch*) {
    if (touchOnBoard_) tapCell(touchX_, touchY_);
    touchOnBoard_ = false;
}

// Refuses while a powerup is armed, so that a touch meant for it cannot also pop a group. Events
// are played whatever `tap` returned.
bool GameScene::tapCell(int x, int y) {
    if (!isBuilt() || powerups_.armedProp != 0) return false;
    const bool popped = flow_->tap(x, y);
    playEvents();
    return popped;
}

// Both a spent move and a separate hint event can lead here; the flag keeps the sparkle to one per
// level.
void GameScene::showStepHint() {
    if (lbLeftStep_ && !stepHintShown_) {
        // Once a level, even when its particle file cannot be read.
        stepHintShown_ = true;
        if (sugar::ParticleSystem* sparkle = sugar::ParticleSystem::create(kStepHintParticle)) {
            // Half the label's size is its centre in its own coordinates, as the sparkle is its
            // child and moves with it.
            const sugar::Size size = lbLeftStep_->getContentSize();
            sparkle->setPosition(sugar::Vec2(size.width / 2, size.height / 2));
            sparkle->setTag(kStepHintTag);
            lbLeftStep_->addChild(sparkle);
        }
    }
}

// The order matters: the flow advances, its events are played on the view, and only then do the
// sprites follow the refill, so they match this frame's state. The highlight comes last and sees
// whether a tap is possible now.
void GameScene::step(float dt) {
    showPendingGuide();
    flow_->advance(dt);
    playEvents();
    board_.follow(flow_->refill());
    hover_.boardReady(isBuilt() && flow_->canTap() && powerups_.armedProp == 0, this);
}

// The queue is taken out of the flow before the loop, so a nested call handles only newer events
// and none is played twice. The early return spares the labels a refresh on frames where nothing
// happened.
void GameScene::playEvents() {
    std::vector<FlowEvent> events = flow_->takeEvents();
    if (events.empty()) return;
    for (const FlowEvent& e : events) {
        switch (e.kind) {
        case FlowEvent::Board:
        case FlowEvent::HintCancelled:
        case FlowEvent::Hint:
        case FlowEvent::AwardBall:
        case FlowEvent::AwardChanged:
            board_.play(e);
            break;
        case FlowEvent::MoveSpent:
            if (guide_) guide_->hide();
            updateLeftStep();
            if (e.on) showStepHint();
            break;
        case FlowEvent::MovesChanged:
            updateLeftStep();
            break;
        case FlowEvent::StepHint:
            showStepHint();
            break;
        case FlowEvent::TurnEnded:
            GuideLayer::turnEnded(guide_);
            break;
        case FlowEvent::NoMatch:
            showNoMatchBanner();
            break;
        case FlowEvent::BonusBanner:
            changeToBonusMode();
            break;
        case FlowEvent::Judged:
            // Kept for `stageWin`, which reads it when the later `Result` event arrives.
            winStored_ = e.judgement.stored;
            break;
        // Nothing is shown for this event; the finish bar and the result dialog have events of
        // their own.
        case FlowEvent::Lost:
            break;
        case FlowEvent::FinishBanner:
            playFinishBar(e.on);
            break;
        case FlowEvent::Result:
            e.on ? stageWin() : stageFail();
            break;
        case FlowEvent::OutOfMoves:
            // The snapshot is refreshed as the dialog opens, so it shows the current progress.
            openOver(this, GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, getLevelState()),
                     kDialogZOrder);
            break;
        }
    }
    updateTargetShow();
}

// The banner runs for 0.5 + 1.0 + 0.5 = 2 s, written out here and not taken from `LevelFlow`
// constants as the finish bar's times are. The sparkles start even when the banner image cannot be
// loaded.
void GameScene::changeToBonusMode() {
    playSound("sounds/achieve.wav");
    const sugar::Size screen = sugar::Director::getInstance()->getVisibleSize();
    // The level flow begins bonus time as the banner goes.
    if (sugar::Sprite* banner = sugar::Sprite::create(kBonusBanner)) {
        banner->setPosition(sugar::Vec2(screen.width / 2, screen.height / 2 + 20));
        banner->setScale(0);
        overlayLayer_->addChild(banner);
        banner->runAction(sugar::Sequence::create(
            {sugar::ScaleTo::create(0.5f, 1), sugar::DelayTime::create(1.0f),
             sugar::FadeOut::create(0.5f), sugar::RemoveSelf::create()}));
    }
    // The board's outline sparkles until the level ends.
    board_.showBonusSparkles(flow_->rules().board);
}

void GameScene::showNoMatchBanner() {
    // The level flow shuffles the board as the banner goes.
    sugar::Sprite* banner = sugar::Sprite::create(kNoMatchBanner);
    // Without the image only the banner is lost: the flow times the shuffle itself. The move and
    // hold times below are the flow's own constants, which keeps the two in step.
    if (!banner) return;
    const sugar::Size screen = sugar::Director::getInstance()->getVisibleSize();
    const sugar::Vec2 top(screen.width / 2, screen.height + banner->getContentSize().height);
    banner->setPosition(top);
    overlayLayer_->addChild(banner);
    banner->runAction(sugar::Sequence::create(
        {sugar::MoveTo::create(kBannerMove, sugar::Vec2(screen.width / 2, screen.height / 2)),
         sugar::DelayTime::create(kNoMatchHold), sugar::MoveTo::create(kBannerMove, top),
         sugar::RemoveSelf::create()}));
}

// Only the flow is changed here; the moves label follows from the events it reports.
void GameScene::addStep(int n) {
    if (!isBuilt()) return;
    flow_->addMoves(n);
    playEvents();
}

// Goes through the flow instead of calling `playFinishBar`, so that the flow knows the level is
// ending and goes on to the result. The bar itself comes back as a `FinishBanner` event.
void GameScene::showFinishBar(bool success) {
    if (!isBuilt()) return;
    flow_->finish(success);
    playEvents();
}

void GameScene::playFinishBar(bool success) {
    playMusic(success ? "sounds/Cartoon_Win.wav" : "sounds/disappointment.wav", false);
    // The level flow opens the result dialog as the bar goes.
    sugar::Sprite* bar = sugar::Sprite::create(success ? kPassBar : kFailBar);
    // The music has already begun, and the flow still opens the result dialog when the image is
    // missing.
    if (!bar) return;
    const sugar::Size screen = sugar::Director::getInstance()->getVisibleSize();
    const sugar::Size size = bar->getContentSize();
    const sugar::Vec2 start(screen.width / 2, screen.height + size.height);
    bar->setPosition(start);
    if (sugar::Sprite* text = sugar::Sprite::create(success ? kPassText : kFailText)) {
        text->setPosition(sugar::Vec2(size.width / 2, size.height / 2 + (success ? -6 : 33)));
        // As a child of the bar, the text slides in and out with it and needs no actions of its
        // own.
        bar->addChild(text);
    }
    overlayLayer_->addChild(bar);
    const sugar::Vec2 shown(screen.width / 2, screen.height / 2 + (success ? 80 : 20));
    bar->runAction(sugar::Sequence::create(
        {sugar::DelayTime::create(kBannerInDelay), sugar::MoveTo::create(kBannerMove, shown),
         sugar::DelayTime::create(kFinishHold), sugar::MoveTo::create(kBannerMove, start),
         sugar::RemoveSelf::create()}));
}

// The old dialogs are closed first, so the result dialog is not stacked on one that still offers
// moves or a way to quit.
void GameScene::stageWin() {
    closeDialogs();
    openOver(this, GameWinLayer::getLayer(0), kDialogZOrder);
    // The dialog shows the stars the store holds and the way on from there; the player learns
    // that this win is not among them.
    if (!winStored_) Toast::show(this, localizedText("game_win_not_saved"), kWinNotStoredSeconds);
    reportStageWin(levelItem_->stageid);
}

void GameScene::stageFail() {
    closeDialogs();
    openOver(this, GameFailLayer::getLayer(), kDialogZOrder);
    reportStageFail(levelItem_->stageid);
}

void GameScene::closeDialogs() {
    // The result dialog is the one dialog left: the out-of-moves offer, a quit question or a
    // pause dialog still open beneath it close.
    std::vector<sugar::RefPtr<sugar::Node>> open;
    // Matching dialogs are collected first and removed afterwards, because removing one changes
    // the child list being walked. The RefPtrs keep them alive until the second loop is done.
    for (sugar::Node* child : getChildren())
        if (dynamic_cast<GameBackLayer*>(child) || dynamic_cast<PauseLayer*>(child))
            open.emplace_back(child);
    for (const auto& dialog : open) dialog->removeFromParent();
}

// Before the level is built this returns a shared empty list, so callers can loop over the result
// without testing for a flow.
const Slots& GameScene::slots() const {
    static const Slots none;
    return flow_ ? flow_->slots() : none;
}

// One object is created on first use and refilled on each call. The pointer stays valid as long as
// the scene, but its contents change with the next call. The level must be built, as the flow and
// the level row are read unchecked.
LevelState* GameScene::getLevelState() {
    if (!levelState_) levelState_ = std::make_unique<LevelState>();
    levelState_->refresh(flow_->progress(), *levelItem_, flow_->slots());
    return levelState_.get();
}

// The pause button stops working along with the powerups once taps are no longer accepted. The
// back key does not share this test, so it can still open the pause dialog then.
void GameScene::onButtonClicked(sugar::Ref* sender, unsigned) {
    if (!isBuilt() || !flow_->progress().acceptsTaps()) return;
    // The pause button is tag 0; a powerup's button carries its kind (a tag of no kind is
    // ignored, as is a sender that is no node).
    const int tag = senderTag(sender);
    if (tag == 0)
        openPause();
    else
        powerups_.press(tag, levelItem_->stageid, flow_->progress(), guide_ != nullptr);
}

void GameScene::openPause() {
    // Keeps repeated presses from stacking a second pause dialog on the first.
    if (isPaused()) return;
    openOver(this, PauseLayer::getLayer(), kDialogZOrder);
}

// H switches the hover highlight on or off. Any other key goes to the board cursor, whose answer
// says whether the key was used.
bool GameScene::keyPressed(sugar::Key key, bool) {
    if (key == sugar::Key::H) {
        BoardHover::toggle(this);
        return true;
    }
    return cursor_.keyPressed(key);
}

void GameScene::keyBackClicked() {
    // A guide step lies over everything, a pause dialog would open under it; a judged level
    // has nothing left to pause or quit: its result dialog says where to go.
    if (isBuilt() && (isGuiding() || flow_->finishStarted())) return;
    openPause();
}

// A guide still waiting behind a pause dialog counts too, so back does nothing on this screen
// during that wait.
bool GameScene::isGuiding() const {
    return guidePending_ || (guide_ && guide_->isGuiding);
}

// An unbuilt or judged level leaves for the map without asking. Otherwise `quitLevel` decides: it
// either lets the player go at once or has the question dialog opened with a fresh snapshot.
void GameScene::onBack() {
    // Leaving a judged level (its pause dialog was opened before the judgement) is no quit.
    if (!isBuilt() || flow_->finishStarted()) {
        showLevelMap();
        return;
    }
    if (quitLevel(flow_->progress(), levelItem_->stageid) == QuitStep::LevelMap) {
        showLevelMap();
    } else {
        openOver(this, GameBackLayer::getLayer(GameBackLayer::kModeSureQuit, getLevelState()),
                 kDialogZOrder);
    }
}

} // namespace passmode
