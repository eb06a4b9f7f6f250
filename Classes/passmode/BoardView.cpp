/*
 * Draws a level's board and plays the rules' events on it. build() comes first: it sets up four
 * layers of equal size, place and scale, for the map, the pieces, the effects and the scores. From
 * then on play() turns events into sprite changes and follow() moves pieces during a refill. The
 * candies_ grid records which sprite stands for which cell, and events that remove, add or drop a
 * piece must keep it in step, because later events find their sprite through it.
 */
#include "Classes/passmode/BoardView.h"

#include "Classes/ScreenUtils.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/PowerupBar.h"
#include "Classes/passmode/rules/BonusTime.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "Classes/passmode/rules/LevelFlow.h"
#include "Classes/passmode/rules/PieceType.h"
#include "Classes/passmode/rules/PlayEvent.h"
#include "Classes/passmode/rules/Refill.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/SpriteFrameCache.h"

#include <string>

namespace passmode {

namespace {

constexpr const char* kArrowFrame = "passmode_images/icon_down_arrow.png";

// Bonus time: the sparkles around the board, and the ball that flies to each exploding candy.
constexpr const char* kBonusSparkle = "share/particle/twinkle2.plist";
// Serves as both tag and depth, which puts the sparkles behind the border tiles at -5 and the exit
// arrows at 5.
constexpr int kBonusSparkleTag = -25;
constexpr const char* kAwardBall = "passmode_images/jiaobiao.png";
constexpr float kAwardBallStartLeft = 60;

// The hinted group fades out and in, first after this many quiet seconds, then every 6 s.
constexpr float kHintDelay = 5;
constexpr float kHintFade = 0.5f;
// The tag lets cancelHint stop just the fade, and lets standsStill tell it from real movement.
constexpr int kHintActionTag = 77;
// The line a special candy clears.
constexpr const char* kThunderAnimation = "thunder";
// With its three frames the line shows for 0.6 seconds.
constexpr float kThunderFrameSeconds = 0.2f;

// Seconds a collected piece takes to fly to its objective cell.
constexpr float kFlyToSlot = 0.5f;

void setX(sugar::Node* node, float x) {
    node->setPosition(sugar::Vec2(x, node->getPosition().y));
}

} // namespace

// place() has to come before the two steps after it: it makes the score layer that the labels join
// and sets the layer size from which the centring shift is worked out.
void BoardView::build(sugar::Node* screen, sugar::Layer* bottomLayer, sugar::Layer* gameLayer,
                      sugar::TileMap* map, const LevelBoard& start) {
    bottomLayer_ = bottomLayer;
    gameLayer_ = gameLayer;
    initAnimations();
    place(screen, map);
    draw(map, start);
    initScoreLabels(start);
}

// The scale is set on the layers, not on the map, so one position from xyToBoxPos fits the same
// cell in all four layers.
void BoardView::place(sugar::Node* screen, sugar::TileMap* map) {
    const sugar::Size visible = sugar::Director::getInstance()->getVisibleSize();
    const float scale = LevelBoard::mapScale(visible.height);
    const sugar::Size size = map->getContentSize();
    auto place = [&](sugar::Node* layer) {
        // With the anchor counted, the position below is the layer's centre and scaling leaves
        // that centre in place.
        layer->setIgnoreAnchorPointForPosition(false);
        layer->setContentSize(size);
        layer->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
        layer->setPosition(sugar::Vec2(visible.width / 2, visible.height / 2 + 25));
        layer->setScale(scale);
    };
    place(bottomLayer_.get());
    map->setIgnoreAnchorPointForPosition(false);
    map->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
    map->setPosition(sugar::Vec2(size.width / 2, size.height / 2));
    bottomLayer_->addChild(map);
    place(gameLayer_.get());
    effectLayer_ = sugar::Layer::create();
    scoreLayer_ = sugar::Layer::create();
    place(effectLayer_.get());
    place(scoreLayer_.get());
    screen->addChild(effectLayer_, kEffectZOrder);
    screen->addChild(scoreLayer_, kScoreZOrder);
}

void BoardView::draw(sugar::TileMap* map, const LevelBoard& start) {
    if (sugar::TileMapLayer* startLayer = map->layerNamed("start")) startLayer->setVisible(false);
    // Edits that name a layer the map lacks are skipped.
    for (const LevelBoard::TileEdit& edit : start.tileEdits)
        if (sugar::TileMapLayer* layer = map->layerNamed(edit.layer))
            layer->setTileGID(edit.gid, edit.column, edit.tileRow);
    for (const LevelBoard::Cell& exit : start.exitArrows)
        if (sugar::Sprite* arrow = sugar::Sprite::create(kArrowFrame)) {
            // The arrow belongs one row below the exit cell: for an exit at (3, 2) it takes the
            // position of (3, 1), with 10 added to its y.
            arrow->setPosition(LevelBoard::xyToBoxPos(exit.x, exit.y - 1) + sugar::Vec2(0, 10));
            bottomLayer_->addChild(arrow, 5);
        }
    for (const LevelBoard::Border& border : start.borders)
        if (sugar::Sprite* tile = sugar::Sprite::create("share/border/Tile_" +
                                                        std::to_string(border.code) + "@2x.png")) {
            tile->setPosition(LevelBoard::xyToBoxPos(border.c, border.r) -
                              sugar::Vec2(17.5f, 17.5f));
            bottomLayer_->addChild(tile, -5);
        }
    for (int x = 0; x < LevelBoard::kSize; ++x)
        for (int y = 0; y < LevelBoard::kSize; ++y)
            if (const auto& piece = start.pieceAt(x, y))
                addCandySprite(x, y, piece->type, piece->stateIndex);

    // The used columns sit in the middle of the screen.
    const float shift = start.centringShift(bottomLayer_->getContentSize().width);
    // The shift is added once, to the bottom layer, and the other layers then copy its x. From a
    // middle of 160 and a shift of 20 all four end at 180, so pieces, effects and scores stay
    // lined up with the map.
    setX(bottomLayer_, bottomLayer_->getPosition().x + shift);
    for (sugar::Node* layer : {static_cast<sugar::Node*>(gameLayer_.get()),
                               static_cast<sugar::Node*>(effectLayer_.get()),
                               static_cast<sugar::Node*>(scoreLayer_.get())})
        setX(layer, bottomLayer_->getPosition().x);
}

void BoardView::addCandySprite(int x, int y, int type, int stateIndex) {
    // An occupied cell is left alone: overwriting the entry would leave the old sprite on the
    // layer with nothing in the grid to reach it.
    if (candies_[x][y]) return;
    Candy* candy = Candy::create(type, stateIndex);
    // If no sprite can be made the cell stays empty, which is why the event handlers test a cell
    // before using it.
    if (!candy) return;
    candy->gridPos = sugar::Vec2(static_cast<float>(x), static_cast<float>(y));
    candy->setPosition(LevelBoard::xyToBoxPos(x, y));
    gameLayer_->addChild(candy);
    candies_[x][y] = candy;
}

Candy* BoardView::candyAt(int x, int y) const {
    // A cell off the board reads like an empty one, so showHint can pass on decoded cells without
    // checking them.
    if (x < 0 || x >= LevelBoard::kSize || y < 0 || y >= LevelBoard::kSize) return nullptr;
    return candies_[x][y].get();
}

void BoardView::initScoreLabels(const LevelBoard& start) {
    for (int x = 0; x < LevelBoard::kSize; ++x)
        for (int y = 0; y < LevelBoard::kSize; ++y) {
            if (!start.isBoardCell(x, y)) continue;
            // The text and atlas given here are never seen: the label stays hidden until showScore
            // replaces both.
            sugar::DigitLabel* label =
                sugar::DigitLabel::create("12", "share/score1.png", 15, 20, '0');
            if (!label) continue;
            label->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
            label->setPosition(LevelBoard::xyToBoxPos(x, y));
            // The cell's code is the tag by which showScore finds the label again, so a score
            // reuses its cell's label instead of making a new one.
            label->setTag(Cell{x, y}.boardCode());
            label->setVisible(false);
            scoreLayer_->addChild(label);
        }
}

void BoardView::initAnimations() {
    auto* frames = sugar::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("ani/thunder.plist");
    std::vector<sugar::SpriteFrame*> list;
    for (int i = 1; i <= 3; ++i)
        if (sugar::SpriteFrame* frame =
                frames->getSpriteFrameByName("ani/thunder/thunder_" + std::to_string(i) + ".png"))
            list.push_back(frame);
    // With no frame found nothing is cached; showLine checks for the missing animation and draws
    // no line.
    if (list.empty()) return;
    sugar::AnimationCache::getInstance()->addAnimation(
        sugar::Animation::createWithSpriteFrames(list, kThunderFrameSeconds), kThunderAnimation);
}

// Events that name a cell must give one on the board, since the coordinates index the grid
// directly here and in playBoardEvent.
void BoardView::play(const FlowEvent& e) {
    switch (e.kind) {
    case FlowEvent::Board:
        playBoardEvent(e.play);
        break;
    case FlowEvent::HintCancelled:
        cancelHint();
        break;
    case FlowEvent::Hint:
        showHint(e.cells);
        break;
    case FlowEvent::AwardBall:
        flyAwardBall(e.x, e.y);
        break;
    case FlowEvent::AwardChanged:
        playSound("sounds/drop.wav");
        if (Candy* candy = candies_[e.x][e.y].get()) candy->setType(e.type, e.stateIndex);
        break;
    default:
        break; // the screen's
    }
}

// The refill works out where a moving piece is; this copies that position onto the sprite the grid
// holds for the motion's cell. A cell without a sprite is passed over.
void BoardView::follow(const Refill& refill) {
    for (const Refill::Motion& m : refill.moving())
        if (Candy* candy = candies_[m.x][m.y].get())
            candy->setPosition(refill.positionOf(m.x, m.y));
}

void BoardView::playBoardEvent(const PlayEvent& e) {
    switch (e.kind) {
    case PlayEvent::Removed: {
        // The local reference keeps the candy alive after its cell is cleared. Clearing comes at
        // once, not after the flight, so that a new piece can take the cell while the old sprite
        // is still on screen.
        sugar::RefPtr<Candy> candy = candies_[e.x][e.y];
        candies_[e.x][e.y] = nullptr;
        if (!candy) break;
        // Slots count from 0, so a negative one means the piece goes to no objective.
        if (e.slot >= 0) {
            // A collected piece flies to its objective cell.
            candy->runAction(
                sugar::Sequence::create({sugar::MoveTo::create(kFlyToSlot, slotPosition(e.slot)),
                                         sugar::RemoveSelf::create()}));
        } else {
            candy->remove();
        }
        break;
    }
    case PlayEvent::Changed:
        if (Candy* candy = candies_[e.x][e.y].get()) candy->setType(e.type, e.stateIndex);
        // Broken ice that counted: an ice icon flies to its objective cell.
        if (e.slot >= 0)
            if (Candy* ice = Candy::create(Candy::ICE, 0)) {
                ice->setPosition(LevelBoard::xyToBoxPos(e.x, e.y));
                // slotPosition answers in the game layer's space; the target fits here because the
                // score layer has the same place and scale.
                scoreLayer_->addChild(ice);
                ice->runAction(sugar::Sequence::create(
                    {sugar::MoveTo::create(kFlyToSlot, slotPosition(e.slot)),
                     sugar::RemoveSelf::create()}));
            }
        break;
    case PlayEvent::Added:
        addCandySprite(e.x, e.y, e.type, e.stateIndex);
        break;
    case PlayEvent::ScorePop:
        // For a score the event's type picks the colour of the digits.
        showScore(e.x, e.y, e.type, e.points);
        break;
    case PlayEvent::Particle:
        if (e.name)
            if (sugar::ParticleSystem* particle = sugar::ParticleSystem::create(e.name)) {
                particle->setPosition(LevelBoard::xyToBoxPos(e.x, e.y));
                effectLayer_->addChild(particle);
            }
        break;
    case PlayEvent::Line:
        showLine(e.x, e.y, e.rotation);
        break;
    case PlayEvent::Sound:
        if (e.name) playSound(e.name);
        break;
    case PlayEvent::Spawned:
        addCandySprite(e.x, e.y, e.type, e.stateIndex);
        // The sprite is filed under its target cell but shown at its starting row: x 2 and fromRow
        // 9 put its centre 2.5 cells across and 9.5 cells up. The refill's positions then bring it
        // down.
        if (Candy* candy = candies_[e.x][e.y].get())
            candy->setPosition(sugar::Vec2((e.x + 0.5f) * LevelBoard::kCellSize,
                                           (e.fromRow + 0.5f) * LevelBoard::kCellSize));
        break;
    case PlayEvent::Fall:
        // A fall that ends where it began must be skipped: the cell would be copied onto itself
        // and then cleared, and its sprite lost from the grid.
        if (e.fromX != e.x || e.fromY != e.y) {
            if (candies_[e.x][e.y])
                SUGAR_LOGE("passmode::GameScene: a piece falls onto (%d, %d), which still shows "
                           "one",
                           e.x, e.y);
            candies_[e.x][e.y] = candies_[e.fromX][e.fromY];
            candies_[e.fromX][e.fromY] = nullptr;
            // Only the grid and the candy's own cell change here. The sprite stays where it is
            // drawn until follow() or the landing moves it.
            if (Candy* candy = candies_[e.x][e.y].get())
                candy->gridPos = sugar::Vec2(static_cast<float>(e.x), static_cast<float>(e.y));
        }
        break;
    case PlayEvent::Landed:
        // Landing puts the piece exactly on its cell, whatever position the last motion step left.
        if (Candy* candy = candies_[e.x][e.y].get())
            candy->setPosition(LevelBoard::xyToBoxPos(e.x, e.y));
        break;
    case PlayEvent::TurnEnd:
        break; // the level flow's
    }
}

void BoardView::showLine(int x, int y, int rotation) {
    sugar::Animation* thunder =
        sugar::AnimationCache::getInstance()->getAnimation(kThunderAnimation);
    sugar::Sprite* line = sugar::Sprite::create("ani/thunder/thunder_1.png");
    if (!thunder || !line) return;
    line->setPosition(LevelBoard::xyToBoxPos(x, y));
    line->setRotation(static_cast<float>(rotation));
    effectLayer_->addChild(line);
    // The sprite removes itself after one run of the animation, so no one has to keep track of it.
    line->runAction(
        sugar::Sequence::create({sugar::Animate::create(thunder), sugar::RemoveSelf::create()}));
}

void BoardView::showScore(int x, int y, int type, int points) {
    // Colours run from 1 to 6, and other types take the nearer end: 0 gives 1 and 9 gives 6.
    const int colour = type < 1 ? 1 : (type > 6 ? 6 : type);
    if (auto* label =
            dynamic_cast<sugar::DigitLabel*>(scoreLayer_->getChildByTag(Cell{x, y}.boardCode()))) {
        label->setAtlasFile("share/score" + std::to_string(colour) + ".png");
        label->setString(std::to_string(points));
        // The label may still be showing an earlier score. Left running, that sequence would go on
        // fading the new one and hide it too early.
        label->stopAllActions();
        label->setScale(0);
        // An earlier fade leaves the label transparent, so the opacity has to be restored before
        // it is shown again.
        label->setOpacity(255);
        label->setVisible(true);
        label->runAction(sugar::Sequence::create(
            {sugar::Spawn::create({sugar::FadeOut::create(1), sugar::ScaleTo::create(1, 1)}),
             sugar::Hide::create()}));
    }
}

void BoardView::showBonusSparkles(const LevelBoard& board) {
    for (const BonusSparkle& s : bonusSparkles(board))
        if (sugar::ParticleSystem* sparkle = sugar::ParticleSystem::create(kBonusSparkle)) {
            sparkle->setPositionSpread(s.spread);
            sparkle->setPosition(s.position);
            sparkle->setTag(kBonusSparkleTag);
            bottomLayer_->addChild(sparkle, kBonusSparkleTag);
        }
}

void BoardView::flyAwardBall(int x, int y) {
    sugar::Sprite* ball = sugar::Sprite::create(kAwardBall);
    if (!ball) return;
    // The ball starts 60 layer units to the left of the first objective cell.
    ball->setPosition(slotPosition(0) - sugar::Vec2(kAwardBallStartLeft, 0));
    effectLayer_->addChild(ball);
    ball->runAction(sugar::Sequence::create(
        {sugar::MoveTo::create(kAwardBallSeconds, LevelBoard::xyToBoxPos(x, y)),
         sugar::RemoveSelf::create()}));
}

void BoardView::showHint(const std::vector<int>& cells) {
    for (int code : cells)
        if (Candy* candy = candyAt(codeX(code), codeY(code))) {
            // Each candy gets its own action, but all start in the same call with the same times,
            // so the group blinks together. A round is 5 s of waiting and twice 0.5 s of fading.
            sugar::Action* fade = sugar::RepeatForever::create(sugar::Sequence::create(
                {sugar::DelayTime::create(kHintDelay), sugar::FadeOut::create(kHintFade),
                 sugar::FadeIn::create(kHintFade)}));
            fade->setTag(kHintActionTag);
            candy->runAction(fade);
            // The list holds the candies themselves, not their cells, so cancelHint reaches the
            // right sprites even if the pieces have moved or left the grid since.
            promptCandies_.emplace_back(candy);
        }
}

void BoardView::cancelHint() {
    for (const auto& candy : promptCandies_) {
        candy->stopActionByTag(kHintActionTag);
        candy->setVisible(true);
        // The fade may have been stopped halfway, so full opacity is put back by hand. With no
        // hint showing, the list is empty and nothing happens.
        candy->setOpacity(255);
    }
    promptCandies_.clear();
}

// Tells whether the pieces are at rest. Actions on the game or bottom layer, such as slideIn,
// count as movement, and so does a collected piece in flight, which stays on the game layer until
// it arrives. Effects and score labels are not looked at. Before the game layer is set the answer
// is false.
bool BoardView::standsStill() const {
    if (!gameLayer_ || gameLayer_->numberOfRunningActions() > 0 ||
        (bottomLayer_ && bottomLayer_->numberOfRunningActions() > 0))
        return false;
    for (const sugar::Node* child : gameLayer_->getChildren()) {
        if (!dynamic_cast<const Candy*>(child)) continue;
        const size_t running = child->numberOfRunningActions();
        // A lone hint fade does not count as movement; a hint fade plus a move makes two actions,
        // and the board is not still.
        if (running > 1 || (running == 1 && !child->getActionByTag(kHintActionTag))) return false;
    }
    return true;
}

void BoardView::slideIn(float seconds) {
    // The layers' present place is the goal, so this must run after build() has centred them. With
    // a home x of 160 both start at 480 and slide left; the effect and score layers stay where
    // they are.
    const sugar::Vec2 home = bottomLayer_->getPosition();
    for (sugar::Node* layer : {static_cast<sugar::Node*>(bottomLayer_.get()),
                               static_cast<sugar::Node*>(gameLayer_.get())}) {
        setX(layer, 320 + home.x);
        layer->runAction(sugar::MoveTo::create(seconds, home));
    }
}

sugar::Vec2 BoardView::slotPosition(int i) const {
    const sugar::Size screen = sugar::Director::getInstance()->getVisibleSize();
    // Objective cells stand 60 apart, 30 below the top of the screen: slot 0 is at x 100 and slot
    // 2 at 220. The point is converted because the sprites that fly there move in layer
    // coordinates.
    const sugar::Vec2 screenPoint(i * 60.0f + 100, screen.height - 30);
    return gameLayer_->convertToNodeSpace(screenPoint);
}

sugar::Vec2 BoardView::cellScreenPos(int x, int y) const {
    // The conversion takes in the layer's scale and its present position, so the answer holds only
    // until the layer moves.
    return gameLayer_->convertToWorldSpace(LevelBoard::xyToBoxPos(x, y));
}

bool BoardView::cellAt(const sugar::Vec2& screenPoint, int& x, int& y) const {
    if (!bottomLayer_) return false;
    // The bottom layer's position is read at the time of the call, so the centring shift and a
    // slide still under way are taken into account.
    return boardCellForTouch(screenPoint, bottomLayer_->getPosition(),
                             bottomLayer_->getContentSize(), bottomLayer_->getScale(), x, y);
}

} // namespace passmode
