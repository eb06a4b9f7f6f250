// The tutorial guide over a stand-in board: which touches reach the board at each step, what
// the guide shows, how it ends, and how the level scene puts it up and takes it down.
#include "Classes/passmode/GuideLayer.h"
#include "Classes/passmode/PassGameData.h"

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/InputRouter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Localization.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/Menu.h"
#include "tests/engine/HeadlessTest.h"
#include "tests/game/ScreenFixture.h"

#include <algorithm>
#include <cstdlib>

using passmode::GuideLayer;
using sugar::Vec2;

namespace {

// The board below the guide: counts the touches that reach it, at menu priority like the
// scene's buttons.
class TouchedBoard : public sugar::Layer {
public:
    static TouchedBoard* create() {
        auto* b = sugar::createAutoreleased<TouchedBoard>();
        b->setTouchMode(TouchMode::OneByOne);
        b->setTouchPriority(sugar::kMenuTouchPriority);
        b->setTouchEnabled(true);
        return b;
    }
    bool onTouchBegan(sugar::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// The board's lower-left corner on the screen, at scale 1.
const Vec2 kLowerLeft(2.5f, 60);

class GuideLayerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        director()->setAnimationInterval(1.0 / 60);
        ASSERT_TRUE(sugar::Localization::getInstance()->load("en"));
        scene = sugar::Scene::create();
        board = TouchedBoard::create();
        scene->addChild(board);
        director()->runWithScene(scene);
        frames(1);
    }
    // A new guide in place of the one shown before.
    GuideLayer* open(int level) {
        if (guide) guide->removeFromParent();
        guide = GuideLayer::create(level, 1, kLowerLeft, 35);
        scene->addChild(guide.get(), GuideLayer::kZOrder);
        frames(1);
        return guide.get();
    }
    // The centre of board cell (x, y) on the screen.
    Vec2 cell(int x, int y) const { return kLowerLeft + Vec2((x + 0.5f) * 35, (y + 0.5f) * 35); }
    void tap(Vec2 at) {
        auto* router = director()->getInputRouter();
        router->touchDown(0, at);
        router->touchUp(0, at);
        frames(1);
    }
    bool registered() { return director()->getTouchDispatcher()->isRegistered(guide.get()); }
    std::string text() const { return guide->label()->getString(); }

    sugar::Scene* scene = nullptr;
    TouchedBoard* board = nullptr;
    sugar::RefPtr<GuideLayer> guide;
};

} // namespace

// Level 1 step by step: only the highlighted pair reaches the board, the next step waits for
// the move, the text step ends with any tap, and then the board has every touch back.
TEST_F(GuideLayerTest, TheFirstLevelLetsOnlyTheGuidedMovesThrough) {
    open(1);
    EXPECT_TRUE(guide->isGuiding);
    EXPECT_EQ(guide->stepCount(), 1);
    EXPECT_TRUE(guide->hand()->isVisible());
    EXPECT_FALSE(guide->prompt()->isVisible());
    EXPECT_EQ(text(), sugar::Localization::getInstance()->get("guide_1"));
    // The text box sits at the bottom; the hand's fingertip on the left edge of cell (3, 5).
    EXPECT_LT(guide->box()->getPosition().y, 240);
    const sugar::Size hand = guide->hand()->getContentSize();
    EXPECT_EQ(guide->hand()->getPosition(),
              guide->xyToBoxPos(3, 5) + Vec2(hand.width, 17.5f - hand.height));

    tap(cell(5, 5));
    tap(cell(3, 4));
    tap(Vec2(300, 460));
    EXPECT_EQ(board->touches, 0);
    tap(cell(4, 5));
    EXPECT_EQ(board->touches, 1);
    EXPECT_EQ(guide->stepCount(), 1) << "waits for the move to be played out";

    guide->hide(); // the scene spent the move
    EXPECT_FALSE(guide->isVisible());
    tap(cell(0, 0));
    EXPECT_EQ(board->touches, 1) << "hidden, the step still filters touches";

    GuideLayer::turnEnded(guide);
    ASSERT_TRUE(guide);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->stepCount(), 2);
    EXPECT_EQ(guide->currentStep()->clipY, 3);
    EXPECT_GT(guide->box()->getPosition().y, 240) << "text at the top";
    tap(cell(2, 4));
    EXPECT_EQ(board->touches, 2);

    GuideLayer::turnEnded(guide);
    EXPECT_EQ(guide->stepCount(), 3);
    EXPECT_FALSE(guide->hand()->isVisible());
    EXPECT_TRUE(guide->prompt()->isVisible());
    EXPECT_EQ(guide->box()->getPosition(), Vec2(160, 240));
    EXPECT_EQ(text(), sugar::Localization::getInstance()->get("guide_3"));

    tap(cell(7, 1)); // anywhere: ends the guide, and that tap is the guide's
    EXPECT_EQ(board->touches, 2);
    EXPECT_FALSE(guide->isGuiding);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(registered());
    tap(cell(7, 1));
    EXPECT_EQ(board->touches, 3);

    // The ended guide stays until the next turn end takes it away.
    EXPECT_EQ(guide->getParent(), scene);
    GuideLayer* ended = guide.get();
    GuideLayer::turnEnded(guide);
    EXPECT_FALSE(guide);
    const auto& children = scene->getChildren();
    EXPECT_EQ(std::find(children.begin(), children.end(), ended), children.end());
}

// A touch that moves the guide on at once still reaches what lies below it.
TEST_F(GuideLayerTest, ButtonStepsAndHandStateTwoPassTheTouchOn) {
    open(8);
    tap(Vec2(110, 86)); // beside the powerup button
    EXPECT_EQ(board->touches, 0);
    tap(Vec2(74, 86));
    EXPECT_EQ(board->touches, 1);
    EXPECT_EQ(guide->stepCount(), 2);
    EXPECT_EQ(guide->currentStep()->clipVisible, 1);
    tap(cell(1, 3));
    EXPECT_EQ(board->touches, 2);
    EXPECT_EQ(guide->stepCount(), 2) << "a board step waits for the move";

    open(12);
    GuideLayer::turnEnded(guide); // to step 1, hand state 2
    EXPECT_EQ(guide->stepCount(), 2);
    tap(cell(3, 4));
    EXPECT_EQ(board->touches, 3);
    EXPECT_FALSE(guide->isGuiding) << "no step 2: the guide ended at once";
    EXPECT_FALSE(registered());
}

TEST_F(GuideLayerTest, TextStepsAndLevelsWithoutSteps) {
    open(41);
    EXPECT_FALSE(guide->hand()->isVisible());
    EXPECT_EQ(text(), sugar::Localization::getInstance()->get("guide_21"));
    EXPECT_EQ(guide->box()->getContentSize().width, 280);
    EXPECT_GE(guide->box()->getContentSize().height, 140);
    // Its picture stands beside the text, which wraps short of it.
    EXPECT_TRUE(guide->picture()->isVisible());
    EXPECT_EQ(guide->picture()->getContentSize(), sugar::Size(80, 80));
    EXPECT_LE(guide->label()->getContentSize().width, 240 - 90);
    tap(Vec2(5, 5));
    EXPECT_FALSE(guide->isGuiding);
    EXPECT_EQ(board->touches, 0);

    // Level 5 has no rows: it ends while it is being set up and the board has every touch.
    open(5);
    EXPECT_FALSE(guide->isGuiding);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_FALSE(registered());
    EXPECT_FALSE(guide->currentStep());
    tap(cell(4, 4));
    EXPECT_EQ(board->touches, 1);
}

TEST_F(GuideLayerTest, TheHandRocksAndThePromptBlinksOnTheClock) {
    open(1);
    sugar::Sprite* hand = guide->hand();
    frames(59);
    EXPECT_NEAR(hand->getRotation(), 0, 0.01) << "still for a second";
    frames(15);
    EXPECT_NEAR(hand->getRotation(), 5, 0.01);
    frames(30);
    EXPECT_NEAR(hand->getRotation(), 0, 0.01);

    open(41);
    sugar::Sprite* prompt = guide->prompt();
    frames(30);
    EXPECT_GT(prompt->getOpacity(), 230) << "faded in over half a second";
    frames(30);
    EXPECT_LT(prompt->getOpacity(), 25) << "and out again";
}

TEST_F(GuideLayerTest, TheShadeLeavesOnlyTheHighlightLit) {
    open(1);
    sugar::ClippingNode* shade = guide->shade();
    ASSERT_TRUE(shade);
    EXPECT_TRUE(shade->isInverted());
    auto* stencil = dynamic_cast<sugar::DrawNode*>(shade->getStencil());
    ASSERT_TRUE(stencil);
    sugar::Rect lit;
    ASSERT_TRUE(stencil->isSingleRect(lit, 1));
    EXPECT_EQ(lit, sugar::Rect(guide->xyToBoxPos(3, 5), sugar::Size(70, 35)));

    GuideLayer::turnEnded(guide);
    GuideLayer::turnEnded(guide); // the text step darkens everything
    auto* none = dynamic_cast<sugar::DrawNode*>(guide->shade()->getStencil());
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->isEmpty());
    EXPECT_EQ(guide->shade()->getParent(), guide.get());
}

TEST_F(GuideLayerTest, TheSceneShowsTheGuideOfGuidedLevelsAboveTheStoredOne) {
    auto* data = passmode::PassGameData::getInstance();
    auto* boardNode = sugar::Node::create();
    boardNode->setContentSize(sugar::Size(315, 315));
    boardNode->setScale(0.8f);
    boardNode->setPosition(Vec2(160, 200));
    scene->addChild(boardNode);

    struct Case {
        int storedGuideLevel, level;
        bool shown;
    };
    for (const Case& c : {Case{0, 1, true}, Case{0, 1005, true}, Case{0, 1006, false},
                          Case{3, 3, false}, Case{3, 4, true}, Case{0, 5, true}}) {
        data->setGuideLevel(c.storedGuideLevel);
        EXPECT_EQ(GuideLayer::shouldShow(c.level), c.shown) << c.storedGuideLevel << " " << c.level;
    }

    data->setGuideLevel(0);
    GuideLayer* shown = GuideLayer::showGuideLayer(scene, 1, boardNode);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->getParent(), scene);
    EXPECT_EQ(shown->getZOrder(), GuideLayer::kZOrder);
    EXPECT_EQ(shown->placement().lb, Vec2(160 - 126, 200 - 126));
    EXPECT_FLOAT_EQ(shown->placement().scale, 0.8f);
    EXPECT_EQ(GuideLayer::showGuideLayer(scene, 1006, boardNode), nullptr);
    GuideLayer* atCorner = GuideLayer::showGuideLayer(scene, 2, 0.5f, Vec2(7, 9));
    ASSERT_TRUE(atCorner);
    EXPECT_EQ(atCorner->xyToBoxPos(0, 0), Vec2(7, 9));
    data->setGuideLevel(2);
    EXPECT_EQ(GuideLayer::showGuideLayer(scene, 2, 0.5f, Vec2(7, 9)), nullptr);
}

// Drawn: the screen is darkened but for the highlighted cells, and the text box stands out
// light at the bottom in both languages.
TEST_F(GuideLayerTest, TheScreenIsDarkButTheHighlightAndTheBox) {
    auto backend = std::make_unique<sugar::HeadlessBackend>();
    ASSERT_TRUE(backend->init(640, 960));
    director()->setBackend(std::move(backend));
    director()->setFrameSize(640, 960);
    const sugar::Color4B sky(120, 200, 255, 255);
    scene->addChild(sugar::LayerColor::create(sky), -1);
    const char* shots = std::getenv("WUNDO_SHOTS_DIR");
    for (const char* lang : {"en", "zh"}) {
        ASSERT_TRUE(sugar::Localization::getInstance()->load(lang));
        open(1);
        frames(2);
        sugar::Image image;
        ASSERT_TRUE(director()->renderScene(image));
        using sugar::test::at;
        const Vec2 lit = cell(3, 5), dark = cell(6, 6);
        EXPECT_EQ(at(image, lit.x, lit.y).b, sky.b) << lang;
        EXPECT_LT(at(image, dark.x, dark.y).b, 80) << lang;
        const Vec2 box = guide->box()->getPosition();
        const sugar::Color4B inBox = at(image, box.x - 120, box.y);
        EXPECT_GT(inBox.r + inBox.g + inBox.b, 3 * 200) << lang;
        if (shots) image.savePng(std::string(shots) + "/guide-1-" + lang + ".png");
    }
    guide->removeFromParent();
    director()->setBackend(nullptr);
}
