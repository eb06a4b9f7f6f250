/*
 * Checks how a level whose objectives are met spends its leftover moves. checkBonusTime starts the
 * banner, onBonusBannerEnd opens the rounds, awardTime picks the kind of round and
 * planAwardCandies sets the cells and times of the explosions. Once no moves are left, judgeFinish
 * can declare the win. These steps share the flags and move count in LevelProgress, so their order
 * matters, and the tests call them in the sequence a scene would.
 */
#include "Classes/passmode/rules/BonusTime.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/LevelItem.h"

#include "engine/base/Random.h"

#include "tests/game/PlayBoardFixture.h"
#include "tests/game/StoreFixture.h"

#include <algorithm>
#include <set>

using namespace passmode;

namespace {

using test::boardOf;
using test::Rows;

constexpr int S = Candy::POWER_S;
constexpr int BZ = Candy::POWER_BZ;
constexpr int CS = Candy::POWER_CS;

// A board whose bottom rows hold n candies, filled from the bottom left.
BoardRules rulesWith(int n, const Rows& above = {}) {
    // Rows are listed from the top, so index 8 is the bottom row, y = 0.
    Rows rows(9, "");
    for (size_t t = 0; t < above.size(); ++t) {
        rows[t] = above[t];
    }
    // Takes up to nine candies a row, going upwards: 40 fills four rows and puts 4 in the fifth. A
    // row that gets candies replaces whatever above had placed there.
    for (int t = 8; t >= 0 && n > 0; --t, n -= 9) {
        rows[t] = std::string(std::min(n, 9), '1');
    }
    return BoardRules(boardOf(rows), {});
}

// A level of `moves` with one objective, already met or not.
struct Level {
    // The single objective needs five, so the unmet level is exactly one short.
    explicit Level(int moves, bool met) : progress(moves), slots(slotsForTarget("2,5")) {
        slots[0].collected = met ? 5 : 4;
    }
    LevelProgress progress;
    Slots slots;
};

} // namespace

using BonusTimeTest = StoreTest; // a won level writes to the progress store

TEST_F(BonusTimeTest, TheBannerStartsOnceWhenTheObjectivesAreFirstMet) {
    Level level(10, false);
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
    level.slots[0].collected = 5;
    // True is the signal to start the banner, and it is given once per level; later calls return
    // false even though the objectives are still met.
    EXPECT_TRUE(checkBonusTime(level.progress, level.slots));
    // A turn end while the banner is still up starts no second banner.
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
    EXPECT_EQ(awardTime(level.progress, false), AwardRound::None) << "the banner is still up";
    onBonusBannerEnd(level.progress);
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
    // Only the end of the banner lets a round begin. With no specials on the board it goes
    // straight to exploding candies.
    EXPECT_EQ(awardTime(level.progress, false), AwardRound::ExplodingCandies);

    Level none(3, false);
    none.slots.clear();
    EXPECT_TRUE(checkBonusTime(none.progress, none.slots)) << "no objectives count as met";
}

TEST_F(BonusTimeTest, RoundsFireTheSpecialsOnceThenExplodeCandiesWhileMovesAreLeft) {
    struct Case {
        int moves;
        bool specials;
        bool firedBefore;
        AwardRound round;
    };
    const Case cases[] = {
        {0, true, false, AwardRound::None},
        {0, false, false, AwardRound::None},
        {4, true, false, AwardRound::FireAllSpecials},
        {4, false, false, AwardRound::ExplodingCandies},
        {4, true, true, AwardRound::ExplodingCandies},
    };
    for (const Case& c : cases) {
        LevelProgress progress(c.moves);
        // Set directly to skip the banner, so the cases test only the choice of round.
        progress.isBonusTime = true;
        progress.isPowerPopStarted = c.firedBefore;
        EXPECT_EQ(awardTime(progress, c.specials), c.round) << c.moves << c.specials;
        // Choosing the specials' round sets the flag, and no choice clears it; that is what limits
        // the round to once a level.
        EXPECT_EQ(progress.isPowerPopStarted,
                  c.firedBefore || c.round == AwardRound::FireAllSpecials);
        EXPECT_EQ(progress.leftStep, c.moves) << "choosing a round spends nothing";
    }
}

TEST_F(BonusTimeTest, ExplodingCandiesGoOffAThirdOfASecondApartOnePerMoveLeft) {
    struct Case {
        int moves, pieces;
        size_t candies;
        float endAt;
    };
    // There are as many candies as the smaller of moves and pieces, and the round ends at 1.1 +
    // 0.3 seconds for each. Ten moves with 6 pieces give 6 candies and 1.1 + 1.8 = 2.9; with no
    // candies the 1.1 remains.
    const Case cases[] = {
        {3, 40, 3, 2.0f}, {10, 6, 6, 2.9f}, {1, 1, 1, 1.4f}, {0, 40, 0, 1.1f}, {5, 0, 0, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.moves) + " moves, " + std::to_string(c.pieces) + " pieces");
        // A fixed seed makes the random picks the same in every run.
        sugar::seedRandom(7);
        BoardRules rules = rulesWith(c.pieces);
        AwardPlan plan = planAwardCandies(rules, c.moves);
        ASSERT_EQ(plan.candies.size(), c.candies);
        EXPECT_FLOAT_EQ(plan.endAt, c.endAt);
        std::set<int> cells;
        for (size_t k = 0; k < plan.candies.size(); ++k) {
            const AwardCandy& candy = plan.candies[k];
            // The steps are 0.3 seconds apart from candy to candy. The third, k = 2, has its ball
            // at 0.9, changes at 1.2 and pops at 1.7, which leaves 0.3 before the round ends at
            // 2.0.
            EXPECT_FLOAT_EQ(candy.ballAt, 0.3f * k + 0.3f);
            EXPECT_FLOAT_EQ(candy.changeAt, candy.ballAt + 0.3f);
            EXPECT_FLOAT_EQ(candy.popAt, candy.changeAt + 0.5f);
            EXPECT_LT(candy.popAt, plan.endAt);
            Cell at = Cell::fromBoardCode(candy.cell);
            EXPECT_TRUE(rules.board.pieceAt(at.x, at.y)) << candy.cell;
            cells.insert(candy.cell);
        }
        EXPECT_EQ(cells.size(), plan.candies.size()) << "no piece is picked twice";
    }
}

TEST_F(BonusTimeTest, AFallingPieceKeepsItsTurnButDoesNotGoOff) {
    BoardRules rules = rulesWith(2); // candies at (0, 0) and (1, 0)
    rules.moving[0][0] = true;
    AwardPlan plan = planAwardCandies(rules, 2);
    ASSERT_EQ(plan.candies.size(), 1u);
    // A cell's code is x * 9 + y, so the candy at (1, 0) is 9.
    EXPECT_EQ(plan.candies[0].cell, 1 * 9 + 0);
    // Two picks were made, hence 1.1 + 2 * 0.3 = 1.7, although just one is in the plan.
    EXPECT_FLOAT_EQ(plan.endAt, 1.7f) << "the round lasts as if both went off";
    // The picking order is random, so the remaining candy may have the first turn or the second.
    // It keeps that time and doesn't move up to fill a gap.
    EXPECT_TRUE(plan.candies[0].ballAt == 0.3f || plan.candies[0].ballAt == 0.6f);
}

TEST_F(BonusTimeTest, OnlyNormalCandiesTurnIntoExplodingOnes) {
    // Types 1 and 6 change; specials, obstacles, type 7 and the empty 0 come back as they were.
    const std::pair<int, int> cases[] = {{1, BZ},      {6, BZ}, {S, S}, {CS, CS},
                                         {1007, 1007}, {7, 7},  {0, 0}};
    for (auto [type, becomes] : cases) {
        EXPECT_EQ(awardChangedType(type), becomes) << type;
    }
}

// A bonus round played out as the scene plays it: each explosion spends a move, the round's
// end zeroes what is left, and the next turn end judges the level.
TEST_F(BonusTimeTest, LeftoverMovesAreSpentAndTheNextTurnEndWins) {
    struct Case {
        int moves, pieces;
        int explosions;
    };
    // The second case has more moves than pieces: six explosions leave four moves that no candy
    // can use.
    const Case cases[] = {{3, 60, 3}, {10, 6, 6}};
    for (const Case& c : cases) {
        Level level(c.moves, true);
        ASSERT_TRUE(checkBonusTime(level.progress, level.slots));
        onBonusBannerEnd(level.progress);
        ASSERT_EQ(awardTime(level.progress, false), AwardRound::ExplodingCandies);
        AwardPlan plan = planAwardCandies(rulesWith(c.pieces), level.progress.leftStep);
        EXPECT_EQ(static_cast<int>(plan.candies.size()), c.explosions);
        for (size_t k = 0; k < plan.candies.size(); ++k) {
            EXPECT_TRUE(level.progress.removeStep());
        }
        EXPECT_EQ(level.progress.leftStep, c.moves - c.explosions);
        // Clears moves that had no candy to spend them on. With 4 still left, awardTime would
        // choose another round instead of None and the level would not be ready to judge.
        level.progress.removeAllStep();
        EXPECT_EQ(awardTime(level.progress, false), AwardRound::None);
        auto judged = judgeFinish(level.progress, LevelItem{}, level.slots);
        EXPECT_EQ(judged.next, LevelEndStep::WinBanner) << c.moves;
    }
}

TEST_F(BonusTimeTest, MetOnTheLastMoveTheBannerPlaysButTheLevelIsWonAtOnce) {
    Level level(1, false);
    // Spends the only move before the objective is met, so the bonus starts with nothing to hand
    // out.
    ASSERT_TRUE(level.progress.removeStep());
    level.slots[0].collected = 5;
    EXPECT_TRUE(checkBonusTime(level.progress, level.slots));
    EXPECT_EQ(awardTime(level.progress, true), AwardRound::None);
    // Judged while the banner is still up: with no moves left, the win doesn't wait for it to end.
    auto judged = judgeFinish(level.progress, LevelItem{}, level.slots);
    EXPECT_EQ(judged.next, LevelEndStep::WinBanner);
    onBonusBannerEnd(level.progress);
    EXPECT_EQ(awardTime(level.progress, true), AwardRound::None) << "no moves for a round";
}

TEST_F(BonusTimeTest, AfterTheSpecialsFiredLaterRoundsExplodeCandiesEvenWithSpecialsLeft) {
    Level level(4, true);
    checkBonusTime(level.progress, level.slots);
    onBonusBannerEnd(level.progress);
    // The column special is at (0, 8) and the bomb at (0, 2), just above two full rows of candies.
    BoardRules rules = rulesWith(18, {"S", "", "", "", "", "", "Z"});
    ASSERT_EQ(awardTime(level.progress, rules.hasPowerCandy()), AwardRound::FireAllSpecials);
    // Specials set off by a chain aren't counted. The bomb's 3 x 3 blast doesn't reach (0, 8), so
    // the column special is left to fire by itself and the count is 2; fired first, it would have
    // taken the bomb along.
    EXPECT_EQ(rules.popAllPower(), 2);
    EXPECT_EQ(level.progress.leftStep, 4) << "firing the specials is free";
    // Puts a special back, so that the next choice depends on the flag left by the first round and
    // not on an empty board.
    ASSERT_TRUE(rules.addCandy(0, 8, S)); // where the first one stood
    ASSERT_TRUE(rules.hasPowerCandy());
    EXPECT_EQ(awardTime(level.progress, rules.hasPowerCandy()), AwardRound::ExplodingCandies);
    EXPECT_EQ(planAwardCandies(rules, level.progress.leftStep).candies.size(), 4u);
}
