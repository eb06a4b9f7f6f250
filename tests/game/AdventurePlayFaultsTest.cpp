// Faults players hit on the adventure level screen, played through the screen: taps while the
// board settles with no move left, the Back key over the guide and over a judged level, the
// end dialogs stacking, bonus time going on under a won level, and a win the store cannot keep.
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/passmode/GuideLayer.h"
#include "Classes/passmode/rules/BonusTime.h"
#include "tests/game/AdventureGameFixture.h"
#include "tests/support/StoreFault.h"

namespace passmode {
namespace {

class AdventurePlayFaultsTest : public AdventureGameSceneTest {
protected:
    // A pair of 1s beside a row-and-column special, and a pair of 2s out of its reach.
    FixtureLevel twoPairs(int moves) {
        FixtureLevel level;
        level.rows = {"34563", "Z1145", "45634", "56322", "63456"};
        level.moves = moves;
        level.target = "1,20"; // not met by these moves
        return level;
    }
    int colourAt(GameScene* g, int x, int y) { return g->flow().rules().getCandyType(x, y); }
    // The texts of the toasts on the game screen.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        if (GameScene* g = game())
            for (sugar::Node* child : g->getChildren())
                if (auto* toast = dynamic_cast<Toast*>(child)) texts.push_back(toast->text());
        return texts;
    }
};

TEST_F(AdventurePlayFaultsTest, ATapWithNoMoveLeftToSpendPopsNothing) {
    // The pair of 1s sets the special off, whose refill (and move) comes 0.4 s later; the pair
    // of 2s pops at once. Either way the second tap, on the next frame, has no move left.
    struct Case {
        const char* first;
        int fx, fy, sx, sy;
    };
    for (const Case c :
         {Case{"the special's group", 1, 7, 3, 5}, Case{"a plain pair", 3, 5, 1, 7}}) {
        SCOPED_TRACE(c.first);
        GameScene* g = startFixture(twoPairs(1));
        ASSERT_TRUE(g && g->isBuilt());
        frames(kIntroFrames);
        const int secondColour = colourAt(g, c.sx, c.sy);
        tapCellOnScreen(g, c.fx, c.fy);
        ASSERT_GT(g->flow().rules().score, 0);
        const int score = g->flow().rules().score;
        tapCellOnScreen(g, c.sx, c.sy);
        EXPECT_EQ(colourAt(g, c.sx, c.sy), secondColour);
        EXPECT_EQ(g->flow().rules().score, score);
        // Taps while the board settles pop nothing either, and the level waits for its
        // judgement: the out-of-moves offer, with the one move spent.
        for (int frame = 0; frame < 5 * 60 && !dialog<GameBackLayer>(); ++frame) {
            std::vector<int> group = largestGroup(g->flow().rules());
            if (!group.empty())
                tapCellOnScreen(g, codeX(group[0]), codeY(group[0]));
            else
                frames(1);
        }
        EXPECT_EQ(g->flow().rules().score, score);
        EXPECT_EQ(g->flow().progress().leftStep, 0);
        EXPECT_EQ(g->flow().progress().usedStep, 1);
        ASSERT_NE(dialog<GameBackLayer>(), nullptr);
        EXPECT_EQ(dialog<GameBackLayer>()->mode(), GameBackLayer::kModeNoMoves);
    }
}

TEST_F(AdventurePlayFaultsTest, BackIsIgnoredWhileAGuideStepIsUp) {
    GameScene* g = start(1, 1, true);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    ASSERT_NE(g->guide(), nullptr);
    ASSERT_TRUE(g->guide()->isVisible());
    director()->getInputRouter()->backKey();
    frames(1);
    EXPECT_EQ(dialog<PauseLayer>(), nullptr);

    // Back during the objectives banner pauses; the guide waits for the pause dialog to close
    // instead of covering it.
    g = start(1, 1, true);
    frames(30);
    director()->getInputRouter()->backKey();
    frames(kIntroFrames);
    ASSERT_NE(dialog<PauseLayer>(), nullptr);
    EXPECT_EQ(g->guide(), nullptr);
    pressButton(dialog<PauseLayer>(), PauseLayer::kTagClose);
    frames(1);
    EXPECT_EQ(dialog<PauseLayer>(), nullptr);
    ASSERT_NE(g->guide(), nullptr);
    EXPECT_TRUE(g->guide()->isVisible());
}

TEST_F(AdventurePlayFaultsTest, BackOverAJudgedLevelIsIgnoredAndItsPauseLeavesWithoutAQuit) {
    // Won: one pair meets the objective with the last move. Paused while that move settles,
    // the level is judged under the pause dialog.
    FixtureLevel won = twoPairs(1);
    won.target = "2,2";
    auto winAndPause = [&] {
        GameScene* g = startFixture(won);
        frames(kIntroFrames);
        tapCellOnScreen(g, 3, 5);
        director()->getInputRouter()->backKey();
        frames(1);
        return g;
    };

    // Its Quit during the finish banner leaves for the map: no question, no quit reported.
    GameScene* g = winAndPause();
    ASSERT_TRUE(g && g->isBuilt());
    ASSERT_NE(dialog<PauseLayer>(), nullptr);
    for (int frame = 0; frame < 5 * 60 && !g->flow().progress().poping; ++frame) frames(1);
    ASSERT_TRUE(g->flow().progress().poping);
    recorder->clear();
    pressButton(dialog<PauseLayer>(), PauseLayer::kTagLeave);
    frames(1);
    EXPECT_NE(map(), nullptr);
    EXPECT_TRUE(recorder->callsNamed("onMissionFailed").empty());

    // Left alone, the win dialog replaces the pause dialog, and Back over it does nothing.
    g = winAndPause();
    for (int frame = 0; frame < 10 * 60 && !dialog<GameWinLayer>(); ++frame) frames(1);
    ASSERT_NE(dialog<GameWinLayer>(), nullptr);
    EXPECT_EQ(dialog<PauseLayer>(), nullptr);
    director()->getInputRouter()->backKey();
    frames(1);
    EXPECT_EQ(dialog<PauseLayer>(), nullptr);
    EXPECT_EQ(dialog<GameBackLayer>(), nullptr);

    // Lost (stuck with no move, five shuffles in a row): Back does nothing from the fail
    // banner on, nor over the fail dialog.
    FixtureLevel stuck;
    stuck.rows = {"1#2", "#3#", "4#5"};
    g = startFixture(stuck);
    for (int frame = 0; frame < 20 * 60 && !dialog<GameFailLayer>(); ++frame) {
        frames(1);
        if (g->flow().progress().poping) {
            director()->getInputRouter()->backKey();
            frames(1);
            ASSERT_EQ(dialog<PauseLayer>(), nullptr);
        }
    }
    ASSERT_NE(dialog<GameFailLayer>(), nullptr);
    director()->getInputRouter()->backKey();
    frames(1);
    EXPECT_EQ(dialog<PauseLayer>(), nullptr);
}

TEST_F(AdventurePlayFaultsTest, GivingUpThroughPauseOverTheOutOfMovesOfferLeavesOnlyTheFailDialog) {
    GameScene* g = startFixture(twoPairs(1));
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    tapCellOnScreen(g, 3, 5);
    for (int frame = 0; frame < 5 * 60 && !dialog<GameBackLayer>(); ++frame) frames(1);
    ASSERT_NE(dialog<GameBackLayer>(), nullptr);

    // Back, Quit, then Give Up on the question that follows.
    director()->getInputRouter()->backKey();
    frames(1);
    pressButton(dialog<PauseLayer>(), PauseLayer::kTagLeave);
    frames(1);
    ASSERT_EQ(dialogCount<GameBackLayer>(), 2);
    GameBackLayer* question = nullptr;
    for (sugar::Node* child : g->getChildren())
        if (auto* back = dynamic_cast<GameBackLayer*>(child))
            if (back->mode() == GameBackLayer::kModeSureQuit) question = back;
    pressButton(question, GameBackLayer::kTagGiveUp);
    for (int frame = 0; frame < 5 * 60 && !dialog<GameFailLayer>(); ++frame) frames(1);
    ASSERT_NE(dialog<GameFailLayer>(), nullptr);
    EXPECT_EQ(dialogCount<GameBackLayer>(), 0);
    EXPECT_EQ(dialogCount<GameFailLayer>(), 1);
}

TEST_F(AdventurePlayFaultsTest, AWonLevelScoresNothingAfterItsScoreIsStored) {
    // The pair of 1s meets the objective with one move left: bonus time is announced. A pair
    // of 2s beside a column special, tapped near the banner's end, spends that last move only
    // once the special's line has gone, after the banner: bonus time has planned an exploding
    // candy for it meanwhile, and the special's refill ends the turn, judging the level won,
    // before that candy's turn comes.
    FixtureLevel level;
    level.rows = {"11345", "34563", "22S34", "45345", "56456"};
    level.moves = 2;
    for (int early : {4, 10, 16, 22}) {
        SCOPED_TRACE(std::to_string(early) + " frames before the bonus banner's end");
        GameScene* g = startFixture(level);
        ASSERT_TRUE(g && g->isBuilt());
        frames(kIntroFrames);
        tapCellOnScreen(g, 0, 8);
        for (int frame = 0; frame < 3 * 60 && !g->flow().progress().isBonusIntroStarted; ++frame)
            frames(1);
        ASSERT_TRUE(g->flow().progress().isBonusIntroStarted);
        frames(static_cast<int>(kBonusBannerSeconds * 60) - early);
        ASSERT_FALSE(g->flow().progress().isBonusTime);
        ASSERT_TRUE(g->tapCell(0, 6));

        for (int frame = 0; frame < 10 * 60 && !dialog<GameWinLayer>(); ++frame) frames(1);
        ASSERT_NE(dialog<GameWinLayer>(), nullptr);
        frames(5 * 60);
        // What the screen shows, what the win dialog says and what is stored agree.
        const int score = g->flow().progress().totalScore;
        EXPECT_EQ(data()->getLevelMaxScore(kFixtureLevel), score);
        EXPECT_EQ(text(g->scoreLabel()), std::to_string(score));
        EXPECT_TRUE(settled(g));
        expectSpritesMirrorTheBoard(g);
    }
}

TEST_F(AdventurePlayFaultsTest, AWinTheStoreCannotKeepIsToldAndUnlocksNothing) {
    StoreFile file("win");
    ASSERT_TRUE(file.opened());
    // One pair meets the objective with the last move: won on the newest level.
    FixtureLevel level = twoPairs(1);
    level.target = "2,2";
    const std::string notSaved = localizedText("game_win_not_saved");
    ASSERT_NE(notSaved, "game_win_not_saved");
    auto win = [&] {
        GameScene* g = startFixture(level);
        ASSERT_TRUE(g && g->isBuilt());
        frames(kIntroFrames);
        tapCellOnScreen(g, 3, 5);
        for (int frame = 0; frame < 10 * 60 && !dialog<GameWinLayer>(); ++frame) frames(1);
    };
    {
        // The best score is the win's last set: the life back and the unlock before it go too.
        StoreFault fault(file.path(), "score" + std::to_string(kFixtureLevel));
        ASSERT_TRUE(fault.ok());
        win();
        ASSERT_NE(dialog<GameWinLayer>(), nullptr);
        EXPECT_TRUE(loggedContaining("could not keep the win"));
        EXPECT_EQ(toasts(), std::vector<std::string>{notSaved});
        EXPECT_EQ(data()->getMaxLevel(), kFixtureLevel);
        EXPECT_EQ(data()->getLevelMaxScore(kFixtureLevel), 0);
        EXPECT_EQ(data()->getLifeCount(), 4) << "the first move's life is not given back";
        EXPECT_TRUE(recorder->callsNamed("setAccount").empty()) << "no new level reported";
        // No star of a best score the store does not hold shows, and Next leads to the map,
        // not into the level still locked.
        frames(3 * 60);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(dialog<GameWinLayer>()->starLayer()->getChildByTag(i)->isVisible()) << i;
        pressButton(dialog<GameWinLayer>(), GameWinLayer::kTagNext);
        frames(1);
        EXPECT_NE(map(), nullptr);
        EXPECT_EQ(data()->getCurrentLevel(), kFixtureLevel);
    }
    // The store mended, the same win is kept, and said nothing about.
    win();
    ASSERT_NE(dialog<GameWinLayer>(), nullptr);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(data()->getMaxLevel(), kFixtureLevel + 1);
    EXPECT_GT(data()->getLevelMaxScore(kFixtureLevel), 0);
    ASSERT_TRUE(file.reopen());
    EXPECT_EQ(data()->getMaxLevel(), kFixtureLevel + 1);
}

} // namespace
} // namespace passmode
