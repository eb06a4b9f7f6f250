#include "Classes/passmode/BonusTime.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/LevelItem.h"

#include "engine/base/Random.h"

#include "tests/game/StoreFixture.h"

#include <algorithm>
#include <set>

using namespace passmode;

namespace {

constexpr int S = Candy::POWER_S;
constexpr int BZ = Candy::POWER_BZ;
constexpr int CS = Candy::POWER_CS;

int cell(int x, int y) {
    return x * LevelBoard::kSize + y;
}

// A board of colour 1 everywhere, with some pieces set.
BoardTypes boardWith(std::initializer_list<std::pair<int, int>> pieces) {
    BoardTypes board;
    board.fill(1);
    for (auto [at, type] : pieces) {
        board[at] = type;
    }
    return board;
}

// Every piece of a board, none falling.
std::vector<AwardPiece> piecesOf(int n) {
    std::vector<AwardPiece> pieces;
    for (int i = 0; i < n; ++i) {
        pieces.push_back({i * 3, false});
    }
    return pieces;
}

// A level of `moves` with one objective, already met or not.
struct Level {
    explicit Level(int moves, bool met) : progress(moves), slots(slotsForTarget("2,5")) {
        slots[0]->collected = met ? 5 : 4;
    }
    LevelProgress progress;
    Slots slots;
};

} // namespace

using BonusTimeTest = StoreTest; // a won level writes to the progress store

TEST_F(BonusTimeTest, TheBannerStartsOnceWhenTheObjectivesAreFirstMet) {
    Level level(10, false);
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
    level.slots[0]->collected = 5;
    EXPECT_TRUE(checkBonusTime(level.progress, level.slots));
    // A turn end while the banner is still up starts no second banner.
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
    EXPECT_EQ(awardTime(level.progress, false), AwardRound::None) << "the banner is still up";
    onBonusBannerEnd(level.progress);
    EXPECT_FALSE(checkBonusTime(level.progress, level.slots));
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
        progress.isBonusTime = true;
        progress.isPowerPopStarted = c.firedBefore;
        EXPECT_EQ(awardTime(progress, c.specials), c.round) << c.moves << c.specials;
        EXPECT_EQ(progress.isPowerPopStarted,
                  c.firedBefore || c.round == AwardRound::FireAllSpecials);
        EXPECT_EQ(progress.leftStep, c.moves) << "choosing a round spends nothing";
    }
}

TEST_F(BonusTimeTest, SpecialsFireColumnByColumnAndOnesCaughtByAnEarlierBlastDoNot) {
    BoardTypes board = boardWith(
        {{cell(4, 4), BZ}, {cell(0, 7), S}, {cell(5, 5), CS}, {cell(5, 0), S}, {cell(8, 8), 1009}});
    EXPECT_TRUE(hasPowerCandy(board));
    // Each blast takes a 3 x 3 square around it, as the last-moves blast does.
    auto blast = [](const SpecialFire& fire, BoardTypes& pieces) {
        for (int x = std::max(fire.x - 1, 0); x <= std::min(fire.x + 1, 8); ++x) {
            for (int y = std::max(fire.y - 1, 0); y <= std::min(fire.y + 1, 8); ++y) {
                pieces[cell(x, y)] = 0;
            }
        }
    };
    std::vector<SpecialFire> fired = popAllPower(board, blast);
    std::vector<SpecialFire> expected = {{0, 7, S}, {4, 4, BZ}, {5, 0, S}};
    EXPECT_EQ(fired, expected) << "the special at (5, 5) went up with (4, 4)";
    EXPECT_FALSE(hasPowerCandy(board));

    BoardTypes plain = boardWith({{cell(3, 3), 1007}});
    EXPECT_FALSE(hasPowerCandy(plain));
    EXPECT_TRUE(popAllPower(plain, blast).empty()) << "nothing fired: no clearing follows";
}

TEST_F(BonusTimeTest, ExplodingCandiesGoOffAThirdOfASecondApartOnePerMoveLeft) {
    struct Case {
        int moves, pieces;
        size_t candies;
        float endAt;
    };
    const Case cases[] = {
        {3, 40, 3, 2.0f}, {10, 6, 6, 2.9f}, {1, 1, 1, 1.4f}, {0, 40, 0, 1.1f}, {5, 0, 0, 1.1f},
    };
    for (const Case& c : cases) {
        sugar::seedRandom(7);
        AwardPlan plan = popAwardHSCandy(piecesOf(c.pieces), c.moves);
        ASSERT_EQ(plan.candies.size(), c.candies) << c.moves << "/" << c.pieces;
        EXPECT_FLOAT_EQ(plan.endAt, c.endAt) << c.moves << "/" << c.pieces;
        std::set<int> cells;
        for (size_t k = 0; k < plan.candies.size(); ++k) {
            const AwardCandy& candy = plan.candies[k];
            EXPECT_FLOAT_EQ(candy.ballAt, 0.3f * k + 0.3f);
            EXPECT_FLOAT_EQ(candy.changeAt, candy.ballAt + 0.3f);
            EXPECT_FLOAT_EQ(candy.popAt, candy.changeAt + 0.5f);
            EXPECT_LT(candy.popAt, plan.endAt);
            EXPECT_EQ(candy.cell % 3, 0) << "a cell of the board's pieces";
            cells.insert(candy.cell);
        }
        EXPECT_EQ(cells.size(), plan.candies.size()) << "no piece is picked twice";
    }
}

TEST_F(BonusTimeTest, AFallingPieceKeepsItsTurnButDoesNotGoOff) {
    std::vector<AwardPiece> pieces = {{10, true}, {20, false}};
    AwardPlan plan = popAwardHSCandy(pieces, 2);
    ASSERT_EQ(plan.candies.size(), 1u);
    EXPECT_EQ(plan.candies[0].cell, 20);
    EXPECT_FLOAT_EQ(plan.endAt, 1.7f);
    // Whichever turn it had, the falling piece's slot in the timing stays empty.
    EXPECT_TRUE(plan.candies[0].ballAt == 0.3f || plan.candies[0].ballAt == 0.6f);
}

TEST_F(BonusTimeTest, OnlyNormalCandiesTurnIntoExplodingOnes) {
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
    const Case cases[] = {{3, 60, 3}, {10, 6, 6}};
    for (const Case& c : cases) {
        Level level(c.moves, true);
        ASSERT_TRUE(checkBonusTime(level.progress, level.slots));
        onBonusBannerEnd(level.progress);
        ASSERT_EQ(awardTime(level.progress, false), AwardRound::ExplodingCandies);
        AwardPlan plan = popAwardHSCandy(piecesOf(c.pieces), level.progress.leftStep);
        EXPECT_EQ(static_cast<int>(plan.candies.size()), c.explosions);
        for (size_t k = 0; k < plan.candies.size(); ++k) {
            EXPECT_TRUE(level.progress.removeStep());
        }
        EXPECT_EQ(level.progress.leftStep, c.moves - c.explosions);
        level.progress.removeAllStep();
        EXPECT_EQ(awardTime(level.progress, false), AwardRound::None);
        auto judged = judgeFinish(level.progress, *sugar::RefPtr<LevelItem>(LevelItem::create()),
                                  level.slots);
        EXPECT_EQ(judged.next, LevelEndStep::WinBanner) << c.moves;
    }
}

TEST_F(BonusTimeTest, MetOnTheLastMoveTheBannerPlaysButTheLevelIsWonAtOnce) {
    Level level(1, false);
    ASSERT_TRUE(level.progress.removeStep());
    level.slots[0]->collected = 5;
    EXPECT_TRUE(checkBonusTime(level.progress, level.slots));
    EXPECT_EQ(awardTime(level.progress, true), AwardRound::None);
    auto judged =
        judgeFinish(level.progress, *sugar::RefPtr<LevelItem>(LevelItem::create()), level.slots);
    EXPECT_EQ(judged.next, LevelEndStep::WinBanner);
    onBonusBannerEnd(level.progress);
    EXPECT_EQ(awardTime(level.progress, true), AwardRound::None) << "no moves for a round";
}

TEST_F(BonusTimeTest, AfterTheSpecialsFiredLaterRoundsExplodeCandiesEvenWithSpecialsLeft) {
    Level level(4, true);
    checkBonusTime(level.progress, level.slots);
    onBonusBannerEnd(level.progress);
    BoardTypes board = boardWith({{cell(1, 1), BZ}, {cell(7, 7), S}});
    ASSERT_EQ(awardTime(level.progress, hasPowerCandy(board)), AwardRound::FireAllSpecials);
    EXPECT_EQ(popAllPower(board, nullptr).size(), 2u);
    EXPECT_EQ(level.progress.leftStep, 4) << "firing the specials is free";
    EXPECT_EQ(awardTime(level.progress, true), AwardRound::ExplodingCandies);
    EXPECT_EQ(popAwardHSCandy(piecesOf(81), level.progress.leftStep).candies.size(), 4u);
}
