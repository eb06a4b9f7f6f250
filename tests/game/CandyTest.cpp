/*
 * Checks the board piece Candy: which frame it shows, when creating it fails, how ice is laid over
 * it, what its type and state allow, its cell and number, and how it leaves the scene. The fixture
 * loads the candy sheet before each test, because Candy::create gives no piece when the sheet
 * lacks its frame. Type and state together drive the picture, the ice child and the yes/no
 * questions. The rule table sets those two fields by hand and needs no frames, while the other
 * tests on live pieces go through create and setType.
 */
#include "Classes/passmode/Candy.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "tests/engine/EngineTest.h"

using passmode::Candy;

namespace {

// Loads the candy sheet on top of a running engine. The log kept by the base class lets a test
// tell a missing frame from a clean creation.
class CandyTest : public sugar::test::EngineTest {
protected:
    // The base class goes first, since the file and frame singletons are used right after it. The
    // fatal assertion skips the test body when the sheet cannot be read, so a missing resource
    // shows up once here and not as a row of null pieces.
    void SetUp() override {
        EngineTest::SetUp();
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
        files->setSearchPaths({});
        ASSERT_TRUE(
            sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("share/candy.plist"));
    }

    // The ice is the child with tag 100. A null child stays null through the cast, so tests can
    // compare the result with nullptr.
    sugar::Sprite* ice(Candy* c) { return static_cast<sugar::Sprite*>(c->getChildByTag(100)); }
};

// Every piece the board can hold, in each state it can be in.
const std::pair<int, int> kPieces[] = {
    {1, 0},    {2, 0},    {3, 0},    {4, 0},    {5, 0},    {6, 0},    {1, 1},    {6, 1},
    {3, -1},   {7, 0},    {8, 0},    {9, 0},    {10, 0},   {1001, 0}, {1002, 0}, {1003, 0},
    {1007, 0}, {1008, 0}, {1009, 0}, {1021, 0}, {1022, 0}, {1023, 0}, {1031, 0}, {1101, 0},
    {1102, 0}, {1103, 0}, {1104, 0}, {1105, 0}, {1106, 0}, {1201, 0}, {1301, 0}, {1302, 0},
};

} // namespace

// Types with a name of their own ignore the state: 1002 in state 3 is still bomb.png. The rest are
// spelled from both numbers, even where no such frame exists. 1100 and 1107 sit just outside the
// named run 1101 to 1106 and so pin both of its ends.
TEST_F(CandyTest, FrameNames) {
    struct Case {
        int type, state;
        const char* frame;
    };
    const Case cases[] = {
        {3, 2, "v3_2.png"},       {1, 0, "v1_0.png"},         {6, 1, "v6_1.png"},
        {9, 0, "v9_0.png"},       {1001, 0, "thunder_s.png"}, {1002, 3, "bomb.png"},
        {1003, 0, "cm.png"},      {1007, 0, "k_nl.png"},      {1008, 0, "k_nl_1.png"},
        {1009, 0, "k_nl_2.png"},  {1021, 0, "bread_0.png"},   {1022, 0, "bread_1.png"},
        {1023, 0, "bread_2.png"}, {1031, 0, "K_qkl.png"},     {1101, 0, "candy1.png"},
        {1104, 0, "candy4.png"},  {1106, 2, "candy6.png"},    {1201, 5, "k_bzz.png"},
        {1301, 0, "cake.png"},    {1302, 0, "donut.png"},     {1100, 0, "v1100_0.png"},
        {1107, 1, "v1107_1.png"}, {0, 0, "v0_0.png"},         {-5, -1, "v-5_-1.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Candy::getSpriteName(c.type, c.state), c.frame) << c.type << "," << c.state;
}

// State -1 borrows the frame of state 0, so {3, -1} shows v3_0.png, yet stateIndex keeps the -1.
// An empty log at the end proves that no lookup failed on the way.
TEST_F(CandyTest, EveryPieceIsMadeFromTheSheet) {
    for (auto [type, state] : kPieces) {
        Candy* candy = Candy::create(type, state);
        ASSERT_NE(candy, nullptr) << type << "," << state;
        EXPECT_EQ(candy->type, type);
        EXPECT_EQ(candy->stateIndex, state);
        EXPECT_EQ(candy->getFrameName(), Candy::getSpriteName(type, state == -1 ? 0 : state));
        EXPECT_NE(candy->getSpriteFrame(), nullptr);
        EXPECT_FLOAT_EQ(candy->getAnchorPoint().x, 0.5f);
        EXPECT_FLOAT_EQ(candy->getContentSize().width, 32.0f);
    }
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// A frame name can always be spelled, so only the sheet decides whether a piece exists. Callers of
// create must be ready for nullptr.
TEST_F(CandyTest, APieceWithoutAFrameIsNotMade) {
    EXPECT_EQ(Candy::create(3, 2), nullptr); // no third state for a candy
    EXPECT_EQ(Candy::create(2000, 0), nullptr);
    EXPECT_TRUE(loggedContaining("v2000_0.png"));
}

// State -1 puts one centred ice child over the plain candy. Going to state 0 or 1 of a candy type
// takes it off again, and repeating -1 must not stack a second one.
TEST_F(CandyTest, IceLiesOverTheCandyUntilItsStateChanges) {
    Candy* candy = Candy::create(1, -1);
    ASSERT_NE(candy, nullptr);
    EXPECT_EQ(candy->getFrameName(), "v1_0.png");
    ASSERT_NE(ice(candy), nullptr);
    EXPECT_EQ(ice(candy)->getFrameName(), "k_bzz.png");
    EXPECT_FLOAT_EQ(ice(candy)->getPosition().x, candy->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(ice(candy)->getPosition().y, candy->getContentSize().height / 2);

    candy->setType(1, -1); // iced again: still one ice
    EXPECT_EQ(candy->getChildrenCount(), 1u);
    candy->setType(1, 0);
    EXPECT_EQ(ice(candy), nullptr);
    EXPECT_EQ(candy->getFrameName(), "v1_0.png");

    candy->setType(2, -1);
    candy->setType(2, 1); // asleep: its own frame, no ice
    EXPECT_EQ(ice(candy), nullptr);
    EXPECT_EQ(candy->getFrameName(), "v2_1.png");

    candy->setType(4, -1);
    candy->setType(1031, 0); // taken over by chocolate: the ice left from before stays
    EXPECT_EQ(candy->getFrameName(), "K_qkl.png");
    EXPECT_NE(ice(candy), nullptr);
}

// The answers depend on type and state together. An iced candy {3, -1} still matches but neither
// moves nor counts as final, while type 13 becomes final only between states 2 and 3.
TEST_F(CandyTest, WhatEachPieceMayDo) {
    struct Case {
        int type, state;
        bool normal, matchable, power, moves, powerPop, counts;
    };
    const Case cases[] = {
        {1, 0, true, true, false, true, true, true},
        {6, 1, true, true, false, true, true, true},     // asleep
        {3, -1, true, true, false, false, true, false},  // iced
        {7, 0, false, true, false, false, false, false}, // 7 counts from state 2
        {7, 2, false, true, false, false, false, true},
        {10, 0, false, true, false, false, false, false},
        {11, 0, false, false, false, false, false, true},
        {13, 2, false, false, false, false, false, false},
        {13, 3, false, false, false, false, false, true},
        {1001, 0, false, false, true, true, true, true},
        {1002, 0, false, false, true, true, true, true},
        {1003, 0, false, false, true, true, true, true},
        {1007, 0, false, false, false, false, true, true},
        {1008, 0, false, false, false, false, true, false},
        {1009, 0, false, false, false, false, false, false},
        {1021, 0, false, false, false, false, true, false},
        {1022, 0, false, false, false, false, true, false},
        {1023, 0, false, false, false, false, true, false},
        {1031, 0, false, false, false, false, true, false},
        {1101, 0, false, false, false, true, false, true},
        {1106, 0, false, false, false, true, false, true},
        {1106, 1, false, false, false, true, false, false},
        {1201, 0, false, false, false, false, false, true},
        {1301, 0, false, false, false, true, false, true},
        {1302, 0, false, false, false, true, false, true},
        {1302, 1, false, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        // A bare Candy with its two fields set is enough for these questions, so the table may
        // hold pairs for which create is never tried.
        Candy candy;
        candy.type = c.type;
        candy.stateIndex = c.state;
        SCOPED_TRACE(std::to_string(c.type) + "," + std::to_string(c.state));
        EXPECT_EQ(candy.isNormalType(), c.normal);
        EXPECT_EQ(candy.isMatchThreeType(), c.matchable);
        EXPECT_EQ(candy.isCanMatchType(), c.matchable);
        EXPECT_EQ(candy.isPowerType(), c.power);
        EXPECT_EQ(candy.canMove(), c.moves);
        EXPECT_EQ(candy.canBePowerPop(), c.powerPop);
        EXPECT_EQ(candy.isFinalState(), c.counts);
    }
}

// The index 32 is 3 * 9 + 5, so the column is the part multiplied by nine. Positions are cut down
// and not rounded: (3.9, 5.2) is cell (3, 5). Equality looks at the cell alone, as types 2 and
// 1007 compare equal here.
TEST_F(CandyTest, CellAndNumber) {
    Candy* a = Candy::create(2, 0);
    Candy* b = Candy::create(1007, 0);
    a->gridPos = sugar::Vec2(3, 5);
    b->gridPos = sugar::Vec2(3.9f, 5.2f);
    EXPECT_EQ(a->getIdx(), 32);
    EXPECT_EQ(b->getX(), 3);
    EXPECT_EQ(b->getY(), 5);
    EXPECT_TRUE(*a == *b); // same cell
    b->gridPos = sugar::Vec2(5, 3);
    EXPECT_FALSE(*a == *b);

    // The number never drops below zero: -4 is stored as 0, 3 - 1 gives 2, and 2 - 10 stops at 0.
    a->setNumber(-4);
    EXPECT_EQ(a->getNumber(), 0);
    a->addNumber(3);
    a->addNumber(-1);
    EXPECT_EQ(a->getNumber(), 2);
    a->addNumber(-10);
    EXPECT_EQ(a->getNumber(), 0);
}

// Nine frames reach about the middle of the animation, so opacity and scale are only held to wide
// windows around one half. After 19 frames, about 0.32 s, the piece must be gone. The scene's
// child count is asked then, so the check does not rely on the candy outliving its parent.
TEST_F(CandyTest, RemoveFadesInWhileShrinkingThenLeavesItsParent) {
    sugar::Scene* scene = runScene();
    Candy* candy = Candy::create(5, 0);
    scene->addChild(candy);
    candy->remove();
    frames(9); // 0.15 s
    EXPECT_EQ(candy->getParent(), scene);
    EXPECT_GT(candy->getOpacity(), 60);
    EXPECT_LT(candy->getOpacity(), 200);
    EXPECT_GT(candy->getScale(), 0.3f);
    EXPECT_LT(candy->getScale(), 0.7f);
    frames(10);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
