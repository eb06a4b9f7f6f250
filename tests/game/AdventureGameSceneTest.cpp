// The adventure level screen: a level started where every screen starts one, the board it
// draws, a tap that pops a group with the counters following it, and levels played by a bot
// to their result dialog.
#include "Classes/passmode/PowerupBar.h"
#include "Classes/passmode/ShopLayer.h"
#include "tests/game/AdventureGameFixture.h"

#include <algorithm>

namespace passmode {
namespace {

TEST_F(AdventureGameSceneTest, StartingLevelOneBuildsItsBoard) {
    GameScene* g = start(1);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->isBuilt());
    EXPECT_STREQ(g->className(), "passmode::GameScene");
    EXPECT_EQ(g->levelItem()->stageid, 1);
    EXPECT_EQ(text(g->leftStepLabel()), std::to_string(g->levelItem()->move));
    EXPECT_EQ(text(g->scoreLabel()), "0");
    expectSpritesMirrorTheBoard(g);
    int pieces = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) pieces += g->board().candyAt(x, y) != nullptr;
    EXPECT_GT(pieces, 40);

    // Level 1 collects one kind of candy: one objective cell shows, the other three do not.
    ASSERT_EQ(g->slots().size(), 1u);
    sugar::Node* cell = g->targetCells()->getChildByTag(0);
    EXPECT_TRUE(cell->isVisible());
    EXPECT_EQ(text(cell->getChildByTag(0)), "0/12");
    EXPECT_NE(dynamic_cast<Candy*>(cell->getChildByTag(1)), nullptr);
    for (int i = 1; i < 4; ++i) EXPECT_FALSE(g->targetCells()->getChildByTag(i)->isVisible());

    // A cell's screen point leads back to that cell.
    int x = -1, y = -1;
    ASSERT_TRUE(g->board().cellAt(g->board().cellScreenPos(4, 2), x, y));
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 2);
}

TEST_F(AdventureGameSceneTest, ATapPopsAGroupAndTheCountersFollow) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    const int gx = codeX(group[0]), gy = codeY(group[0]);

    // While the objectives banner is up, taps do nothing.
    tapCellOnScreen(g, gx, gy);
    EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move);
    EXPECT_EQ(g->flow().rules().score, 0);

    frames(kIntroFrames);
    ASSERT_TRUE(g->flow().progress().acceptsTaps());
    tapCellOnScreen(g, gx, gy);
    EXPECT_EQ(text(g->leftStepLabel()), std::to_string(g->levelItem()->move - 1));
    EXPECT_TRUE(g->flow().progress().isFirstMoved);
    EXPECT_EQ(data()->getLifeCount(), 4); // the newest level's first move costs a life
    const int points = 30 * static_cast<int>(group.size() * group.size());
    EXPECT_GE(g->flow().progress().totalScore, points);
    EXPECT_EQ(text(g->scoreLabel()), std::to_string(g->flow().progress().totalScore));

    // The refill runs on: after two seconds the board rests and the sprites match it.
    frames(120);
    EXPECT_TRUE(settled(g));
    expectSpritesMirrorTheBoard(g);
    EXPECT_EQ(g->flow().progress().totalScore, g->flow().rules().score);
    EXPECT_EQ(text(g->targetCells()->getChildByTag(0)->getChildByTag(0)),
              targetProgressText(g->slots()[0]));

    // A lone candy is not a move.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            const int type = g->flow().rules().getCandyType(x, y);
            if (type < 1 || type > 6 ||
                findConnectedGems(g->flow().rules().board, x, y).size() != 1)
                continue;
            tapCellOnScreen(g, x, y);
            EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move - 1);
            return;
        }
}

// What a test waits on in the dump before its next move: the board idle from a tap's pop until
// every piece rests on its cell, and then staying still.
TEST_F(AdventureGameSceneTest, TheBoardIsIdleFromTheEndOfATapsRefillUntilTheNextTap) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    auto dumped = [&](const char* key) {
        sugar::ValueMap out;
        g->describe(out);
        return out.count(key) && out.at(key).asBool();
    };
    // Where every candy on the board layer is, and how it looks.
    auto places = [&] {
        std::string text;
        for (const sugar::Node* child : g->board().gameLayer()->getChildren())
            if (const auto* candy = dynamic_cast<const Candy*>(child))
                text += std::to_string(candy->type) + "@" + std::to_string(candy->getPosition().x) +
                        "," + std::to_string(candy->getPosition().y) + " ";
        return text;
    };
    frames(1);
    EXPECT_FALSE(dumped("boardIdle")) << "the board is still sliding in";
    frames(kIntroFrames);
    ASSERT_TRUE(dumped("boardIdle"));
    EXPECT_FALSE(dumped("bonusTime"));

    for (int move = 0; move < 3; ++move) {
        SCOPED_TRACE("move " + std::to_string(move));
        std::vector<int> group = largestGroup(g->flow().rules());
        ASSERT_FALSE(group.empty());
        tapCellOnScreen(g, codeX(group[0]), codeY(group[0]));
        frames(1);
        EXPECT_FALSE(dumped("boardIdle"));
        int waited = 0;
        while (!dumped("boardIdle") && waited < 10 * 60) frames(1), ++waited;
        ASSERT_TRUE(dumped("boardIdle"));
        expectSpritesMirrorTheBoard(g);
        // Idle means still: nothing moves on afterwards, the hint's fade included.
        const std::string rest = places();
        for (int frame = 0; frame < 7 * 60; ++frame) {
            frames(1);
            ASSERT_TRUE(dumped("boardIdle")) << "frame " << frame;
        }
        EXPECT_EQ(places(), rest);
    }
}

TEST_F(AdventureGameSceneTest, ATouchPopsThePieceWhereItBegan) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    const sugar::Vec2 onGroup = g->board().cellScreenPos(codeX(group[0]), codeY(group[0]));
    const sugar::Vec2 offBoard(160, 20); // the powerup bar below the board

    // Begun off the board and lifted on the group: nothing.
    director()->getInputRouter()->touchDown(0, offBoard);
    director()->getInputRouter()->touchUp(0, onGroup);
    frames(1);
    EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move);

    // Begun on the group and lifted anywhere: that group pops.
    director()->getInputRouter()->touchDown(0, onGroup);
    director()->getInputRouter()->touchMove(0, offBoard);
    director()->getInputRouter()->touchUp(0, offBoard);
    frames(1);
    EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move - 1);
    EXPECT_GE(g->flow().rules().score, 30 * static_cast<int>(group.size() * group.size()));
}

TEST_F(AdventureGameSceneTest, TheGuideOfAGuidedLevelComesUpWhenTheBannerHasGone) {
    GameScene* g = start(1, 1, true);
    ASSERT_TRUE(g && g->isBuilt());
    EXPECT_EQ(g->guide(), nullptr);
    frames(kIntroFrames);
    ASSERT_NE(g->guide(), nullptr);
    EXPECT_EQ(g->guide()->getParent(), g);
}

TEST_F(AdventureGameSceneTest, AnArmedBombTurnsTheTouchedCandyIntoItsSpecialForNoMove) {
    GameScene* g = start(23);
    ASSERT_TRUE(g && g->isBuilt());
    data()->setPowerUpCount(kBomb, 2);
    frames(kIntroFrames);
    sugar::Node* slot = g->layerBottomNode()->getChildByTag(kBomb);
    ASSERT_NE(slot, nullptr);
    g->onButtonClicked(slot->getChildByTag(kBomb), 0);
    EXPECT_EQ(g->armedProp(), kBomb);
    EXPECT_EQ(data()->getPowerUpCount(kBomb), 1);

    int cx = -1, cy = -1;
    for (int x = 0; x < 9 && cx < 0; ++x)
        for (int y = 0; y < 9 && cx < 0; ++y)
            if (const auto& p = g->flow().rules().board.pieceAt(x, y))
                if (p->type >= 1 && p->type <= 6 && p->stateIndex == 0) cx = x, cy = y;
    ASSERT_GE(cx, 0);
    const int moves = g->flow().progress().leftStep;
    tapCellOnScreen(g, cx, cy);
    EXPECT_EQ(g->armedProp(), 0);
    EXPECT_EQ(g->flow().rules().board.pieceAt(cx, cy)->type, Candy::POWER_BZ);
    EXPECT_EQ(g->board().candyAt(cx, cy)->type, Candy::POWER_BZ);
    EXPECT_EQ(g->flow().progress().leftStep, moves);
}

TEST_F(AdventureGameSceneTest, PowerupSlotsShowTheirLevelsLocksAndStockAndAnEmptyOneOpensTheShop) {
    data()->setPowerUpCount(kLollipop, 0);
    data()->setPowerUpCount(kThunder, 4);
    GameScene* g = start(12); // lollipop and thunder unlocked, bomb and colorful not
    ASSERT_TRUE(g && g->isBuilt());
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        sugar::Node* slot = g->layerBottomNode()->getChildByTag(k);
        EXPECT_EQ(slot->getChildByTag(kTagLock)->isVisible(), k >= kBomb);
        EXPECT_EQ(slot->getChildByTag(kTagIcon)->isVisible(), k < kBomb);
    }
    EXPECT_EQ(text(g->layerBottomNode()->getChildByTag(kThunder)->getChildByTag(kTagCount)), "4");
    frames(kIntroFrames);
    sugar::Node* lollipop = g->layerBottomNode()->getChildByTag(kLollipop);
    g->onButtonClicked(lollipop->getChildByTag(kLollipop), 0);
    EXPECT_EQ(g->armedProp(), 0);
    EXPECT_NE(dialog<ShopLayer>(), nullptr);
}

TEST_F(AdventureGameSceneTest, TheHintFadesOutAndInAfterFiveQuietSecondsAndATapCancelsIt) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    ASSERT_GE(g->flow().search().hint.size(), 2u);
    const std::vector<int> hint = g->flow().search().hint;
    // The opacities the hint's candies show over the next `n` frames; a hidden one fails.
    auto opacities = [&](int n) {
        std::vector<int> seen;
        for (int i = 0; i < n; ++i) {
            frames(1);
            for (int code : hint)
                if (Candy* c = g->board().candyAt(codeX(code), codeY(code))) {
                    EXPECT_TRUE(c->isVisible());
                    seen.push_back(c->getOpacity());
                }
        }
        return seen;
    };
    // The banner left half a second ago: nothing for four more seconds.
    for (int o : opacities(4 * 60)) ASSERT_EQ(o, 255);
    // Then half a second out and half a second back in, through every shade between.
    const std::vector<int> fade = opacities(90);
    EXPECT_LT(*std::min_element(fade.begin(), fade.end()), 20);
    EXPECT_TRUE(std::any_of(fade.begin(), fade.end(), [](int o) { return o > 64 && o < 192; }));
    EXPECT_EQ(fade.back(), 255);
    // And again six seconds after the first, with the candies whole in between.
    for (int o : opacities(294)) ASSERT_EQ(o, 255);
    const std::vector<int> again = opacities(60);
    EXPECT_LT(*std::min_element(again.begin(), again.end()), 20);

    // A pop in the middle of a fade: every candy left shows whole, and goes on showing.
    std::vector<int> other;
    for (int x = 0; x < 9 && other.empty(); ++x)
        for (int y = 0; y < 9 && other.empty(); ++y) {
            std::vector<int> group = findConnectedGems(g->flow().rules().board, x, y);
            if (group.size() >= 2 && std::find(group.begin(), group.end(), hint[0]) == group.end())
                other = group;
        }
    ASSERT_FALSE(other.empty());
    tapCellOnScreen(g, codeX(other[0]), codeY(other[0]));
    EXPECT_TRUE(g->flow().search().hint.empty());
    for (int frame = 0; frame < 3 * 60; ++frame, frames(1))
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                Candy* c = g->board().candyAt(x, y);
                ASSERT_TRUE(!c || (c->isVisible() && c->getOpacity() == 255))
                    << x << "," << y << " at frame " << frame;
            }
}

TEST_F(AdventureGameSceneTest, AnEarlyLevelPlayedToItsEndOpensTheWinOrFailDialog) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameScene* g = start(level, level);
        ASSERT_TRUE(g && g->isBuilt());
        playToTheEnd(g);
        const bool won = dialog<GameWinLayer>() != nullptr;
        EXPECT_TRUE(won || dialog<GameFailLayer>());
        EXPECT_EQ(dialog<GameBackLayer>(), nullptr);
        EXPECT_EQ(g->flow().progress().leftStep, 0);
        EXPECT_EQ(won, isTargetFinished(g->slots()));
        // A win gives the newest level's life back; a loss keeps it spent.
        EXPECT_EQ(data()->getLifeCount(), won ? 5 : 4);
        EXPECT_EQ(data()->getMaxLevel(), won ? level + 1 : level);
        // A whole level of pops, specials, bonus blasts and refills leaves every sprite on
        // its piece.
        EXPECT_TRUE(settled(g));
        expectSpritesMirrorTheBoard(g);
        // The moves label sparkles from five moves left on.
        EXPECT_NE(g->leftStepLabel()->getChildByTag(1), nullptr);
        EXPECT_EQ(text(g->scoreLabel()), std::to_string(g->flow().progress().totalScore));
    }
}

TEST_F(AdventureGameSceneTest, ObjectivesMetWithMovesLeftTheBonusSpendsThemAndTheLevelIsWon) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    for (int move = 0; move < g->levelItem()->move && !isTargetFinished(g->slots()); ++move) {
        while (!settled(g)) frames(1);
        std::vector<int> group = largestGroup(g->flow().rules());
        ASSERT_FALSE(group.empty());
        tapCellOnScreen(g, codeX(group[0]), codeY(group[0]));
    }
    frames(180);
    ASSERT_TRUE(isTargetFinished(g->slots()));
    const int left = g->flow().progress().leftStep;
    if (left == 0) GTEST_SKIP() << "the objectives were met with the last move";
    EXPECT_TRUE(g->flow().progress().isBonusIntroStarted);
    const int scoreAtGoal = g->flow().progress().totalScore;

    // Once the bonus banner has gone the moves left are the bonus rounds': a tap spends none.
    for (int frame = 0; frame < 3 * 60 && !g->flow().progress().isBonusTime; ++frame) frames(1);
    ASSERT_TRUE(g->flow().progress().isBonusTime);
    std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    EXPECT_FALSE(g->tapCell(codeX(group[0]), codeY(group[0])));

    for (int frame = 0; frame < 60 * 60 && !dialog<GameWinLayer>(); ++frame) frames(1);
    EXPECT_NE(dialog<GameWinLayer>(), nullptr);
    EXPECT_EQ(g->flow().progress().leftStep, 0);
    EXPECT_GT(g->flow().progress().totalScore, scoreAtGoal);
    EXPECT_EQ(text(g->leftStepLabel()), "0");
}

TEST_F(AdventureGameSceneTest, LevelsWithObstaclesPlayToTheirEndWithEverySpriteOnItsPiece) {
    // Cookies, ice, pieces brought down to exits, cakes, candies arriving asleep.
    for (int level : {6, 9, 41, 66, 101}) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameScene* g = start(level, level);
        ASSERT_TRUE(g && g->isBuilt());
        playToTheEnd(g);
        EXPECT_TRUE(dialog<GameWinLayer>() || dialog<GameFailLayer>() || dialog<GameBackLayer>());
        EXPECT_TRUE(settled(g));
        expectSpritesMirrorTheBoard(g);
        for (size_t i = 0; i < g->slots().size() && i < 4; ++i)
            EXPECT_EQ(text(g->targetCells()->getChildByTag(static_cast<int>(i))->getChildByTag(0)),
                      targetProgressText(g->slots()[i]));
    }
}

TEST_F(AdventureGameSceneTest, ALaterLevelOutOfMovesOffersMoreMovesAndTheyPlayOn) {
    // Level 5 asks for 32 candies in 14 moves: pairs alone never get there.
    GameScene* g = start(5);
    ASSERT_TRUE(g && g->isBuilt());
    playToTheEnd(g, true);
    GameBackLayer* offer = dialog<GameBackLayer>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mode(), GameBackLayer::kModeNoMoves);
    EXPECT_EQ(offer->levelState()->score, g->flow().progress().totalScore);
    EXPECT_FALSE(g->flow().progress().acceptsTaps());
    g->addStep(GameBackLayer::kExtraMoves);
    EXPECT_EQ(text(g->leftStepLabel()), "5");
    EXPECT_TRUE(g->flow().progress().acceptsTaps());
}

TEST_F(AdventureGameSceneTest, GivingUpPlaysTheFailBannerThenOneFailDialog) {
    GameScene* g = start(5);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    // Giving up from the out-of-moves dialog, asked twice.
    g->showFinishBar(false);
    g->showFinishBar(false);
    EXPECT_FALSE(g->flow().progress().acceptsTaps());
    frames(60);
    EXPECT_EQ(dialog<GameFailLayer>(), nullptr); // the banner is still up
    frames(3 * 60);
    int fails = 0;
    for (sugar::Node* child : g->getChildren())
        fails += dynamic_cast<GameFailLayer*>(child) != nullptr;
    EXPECT_EQ(fails, 1);
}

TEST_F(AdventureGameSceneTest, PauseAndLeavingBeforeTheFirstMoveGoesBackToTheMap) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    director()->getInputRouter()->backKey();
    frames(1);
    EXPECT_NE(dialog<PauseLayer>(), nullptr);
    g->onBack();
    frames(1);
    EXPECT_NE(map(), nullptr);
}

TEST_F(AdventureGameSceneTest, LeavingAfterTheFirstMoveAsksFirst) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    tapCellOnScreen(g, codeX(group[0]), codeY(group[0]));
    g->onBack();
    GameBackLayer* ask = dialog<GameBackLayer>();
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->mode(), GameBackLayer::kModeSureQuit);
}

} // namespace
} // namespace passmode
