// Classic scoring, stage targets, the leftover bonus, praise, the candy bowl and the award.
#include "Classes/ClassicRules.h"
#include "Classes/GameData.h"
#include "StoreFixture.h"
#include "tests/support/StoreFault.h"

#include <gtest/gtest.h>

namespace {

// A group of n gems is worth 5 * n * n, so three gems give 45. Each gem then shows 15, and the
// shown numbers add up to the total without a remainder.
TEST(ClassicRules, GroupScores) {
    const std::pair<int, int> cases[] = {{2, 20}, {3, 45}, {10, 500}, {100, 50000}};
    for (auto [n, points] : cases) EXPECT_EQ(groupScore(n), points) << n << " gems";
    EXPECT_EQ(gemScoreInGroup(3) * 3, groupScore(3)) << "the flying numbers add up";
}

// Stages count from 0. The early steps are uneven; from stage 8 on the listed targets rise by 4000
// a stage, so stage 20 needs 20000 + 12 * 4000 = 68000.
TEST(ClassicRules, StageTargets) {
    const std::pair<int, int> cases[] = {{0, 1000},  {1, 3000},  {2, 6000},   {3, 8000},
                                         {4, 10000}, {5, 13000}, {6, 15000},  {7, 17000},
                                         {8, 20000}, {9, 24000}, {10, 28000}, {20, 68000}};
    for (auto [stage, target] : cases) EXPECT_EQ(getStageTarget(stage), target) << stage;
}

// The bonus is 2000 - 20 * left * left and stops at 0: 6 left give 1280, while 11 would give -420.
// It counts towards the target, so 900 points with 2 left reach 2820 against 1000.
TEST(ClassicRules, LeftGemBonusAndPassing) {
    const std::pair<int, int> bonus[] = {{0, 2000}, {1, 1980}, {2, 1920}, {6, 1280},
                                         {9, 380},  {10, 0},   {11, 0},   {100, 0}};
    for (auto [left, points] : bonus) EXPECT_EQ(leftGemBonus(left), points) << left << " left";
    EXPECT_TRUE(isStagePassed(0, 900, leftGemBonus(2)));
    EXPECT_FALSE(isStagePassed(0, 900, leftGemBonus(10)));
    EXPECT_TRUE(isStagePassed(1, 3000, 0)) << "the target itself is enough";
    EXPECT_FALSE(isStagePassed(1, 2999, 0));
}

TEST(ClassicRules, PraiseForBigGroups) {
    const std::pair<int, const char*> cases[] = {{2, nullptr},
                                                 {4, nullptr},
                                                 {5, "text/beautiful.png"},
                                                 {8, "text/beautiful.png"},
                                                 {9, "text/god.png"},
                                                 {10, "text/god.png"},
                                                 {11, "text/jingdai.png"},
                                                 {60, "text/jingdai.png"}};
    for (auto [n, frame] : cases) {
        // The text is compared, not the pointers. Null becomes "none" first, because a std::string
        // must not be built from a null pointer.
        const char* got = praiseFrameForGroup(n);
        EXPECT_EQ(got ? std::string(got) : "none", frame ? std::string(frame) : "none") << n;
    }
}

// Three digits are a minimum width, so longer numbers are kept whole.
TEST(ClassicRules, MissionNames) {
    EXPECT_EQ(missionName(0), "mission000");
    EXPECT_EQ(missionName(12), "mission012");
    EXPECT_EQ(missionName(1234), "mission1234");
}

class CandyBowlTest : public StoreTest {
protected:
    // Pops gems until the bowl pays; returns how many it took.
    int popsUntilCoin() {
        // The limit keeps a bowl that never pays from hanging the test; -1 matches no expected
        // count.
        for (int pops = 1; pops <= 10000; ++pops)
            if (addCandyToBowl()) return pops;
        return -1;
    }
};

// The bowl grows by 200 for every full five coins: 12 coins give (12 / 5 + 1) * 200 = 600. Both
// values are set again for each case, since a payment changes the balance and with it the next
// size.
TEST_F(CandyBowlTest, PaysAfterMorePopsTheRicherThePlayer) {
    const std::pair<int, int> cases[] = {{0, 200}, {4, 200}, {5, 400}, {9, 400}, {12, 600}};
    GameData* data = GameData::getInstance();
    for (auto [coins, pops] : cases) {
        data->setPropCount(coins);
        data->setCollectCandyCount(0);
        EXPECT_EQ(popsUntilCoin(), pops) << coins << " coins";
        EXPECT_EQ(data->getPropCount(), coins + 1);
        EXPECT_EQ(data->getCollectCandyCount(), 0);
    }
}

// The percentage is cut down, so 199 of 200 shows 99. A balance of -5 makes the bowl size 0 and
// -12 makes it negative; both show 0. The last case needs a wide product, as 2000000000 * 100 does
// not fit in 32 bits.
TEST(ClassicRules, BowlGauge) {
    EXPECT_EQ(candyBowlPercent(0, 10), 0);
    EXPECT_EQ(candyBowlPercent(100, 4), 50);
    EXPECT_EQ(candyBowlPercent(199, 4), 99);
    EXPECT_EQ(candyBowlPercent(300, 12), 50);
    // Balances below zero come only from a damaged store: no division by an empty bowl.
    EXPECT_EQ(candyBowlPercent(100, -1), 50);
    EXPECT_EQ(candyBowlPercent(100, -5), 0);
    EXPECT_EQ(candyBowlPercent(100, -12), 0);
    EXPECT_EQ(candyBowlPercent(2000000000, 0), 1000000000) << "no overflow";
}

// The result of storeHighScore tells whether the award was paid, not whether the score was kept:
// 500 returns false and is still stored.
TEST_F(StoreTest, HighScoreAwardIsPaidOnceAfterEachNewGame) {
    GameData* data = GameData::getInstance();
    data->setPropCount(0);
    // First game ever: the first best score sets the flag without paying.
    EXPECT_FALSE(storeHighScore(20));
    EXPECT_FALSE(storeHighScore(500));
    EXPECT_EQ(data->getHighScore(), 500);
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_TRUE(store().getBoolForKey(kNewHighScoreAwardedKey, false));

    // The continue offer's new game clears the flag: the next best score pays, once.
    store().setBoolForKey(kNewHighScoreAwardedKey, false);
    EXPECT_TRUE(storeHighScore(600));
    EXPECT_EQ(data->getPropCount(), kHighScoreAward);
    EXPECT_FALSE(storeHighScore(700));
    EXPECT_EQ(data->getPropCount(), kHighScoreAward);
    EXPECT_EQ(data->getHighScore(), 700);
}

// A coin the store cannot keep (a full disk) is not announced: the bowl stays full and the award
// due, and both pay on the next try once the store writes again.
TEST_F(StoreTest, CoinsTheStoreCannotKeepAreNotPaid) {
    StoreFile file("rules");
    ASSERT_TRUE(file.opened());
    GameData* data = GameData::getInstance();
    data->setPropCount(0);
    // One pop short of full, so the next one is due to pay. The cleared flag and an earlier best
    // score make the award due as well.
    data->setCollectCandyCount(candyBowlCapacity(0) - 1);
    store().setBoolForKey(kNewHighScoreAwardedKey, false);
    data->setHighScore(500);
    {
        // Only the coin balance fails to be written while this object lives. The candy count still
        // goes through and reaches the full bowl, but the best score is held at 500 so that the
        // award can be earned again.
        StoreFault fault(file.path(), "prop");
        ASSERT_TRUE(fault.ok());
        EXPECT_FALSE(addCandyToBowl());
        EXPECT_EQ(data->getCollectCandyCount(), candyBowlCapacity(0));
        EXPECT_FALSE(storeHighScore(600));
        EXPECT_EQ(data->getHighScore(), 500);
        // The default is true, so reading false proves that the flag is really stored as not yet
        // paid.
        EXPECT_FALSE(store().getBoolForKey(kNewHighScoreAwardedKey, true));
        EXPECT_EQ(data->getPropCount(), 0);
    }
    EXPECT_TRUE(addCandyToBowl());
    EXPECT_TRUE(storeHighScore(700));
    // Reopening reads the values back from the file, which shows that the coins, the emptied bowl
    // and the score were written and not just held in memory.
    ASSERT_TRUE(file.reopen());
    EXPECT_EQ(data->getPropCount(), 1 + kHighScoreAward);
    EXPECT_EQ(data->getCollectCandyCount(), 0);
    EXPECT_EQ(data->getHighScore(), 700);
}

} // namespace
