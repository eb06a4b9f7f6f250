#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/LevelItem.h"

#include "tests/game/LevelRows.h"
#include "tests/game/StoreFixture.h"

using passmode::PassGameData;

namespace {

PassGameData& pass() {
    return *PassGameData::getInstance();
}

} // namespace

using LivesTest = StoreTest;

TEST_F(LivesTest, DroppingFromFullStartsTheRefillClockOnce) {
    pass().addLifeCount(-1);
    EXPECT_EQ(pass().getLifeCount(), 4);
    EXPECT_EQ(pass().getLifeShortageTime(), now());
    int started = now();
    clock_->advanceSeconds(300);
    pass().addLifeCount(-1);
    EXPECT_EQ(pass().getLifeCount(), 3);
    EXPECT_EQ(pass().getLifeShortageTime(), started);
    pass().addLifeCount(+1);
    EXPECT_EQ(pass().getLifeShortageTime(), started);
}

TEST_F(LivesTest, CountsAreClampedToZeroToFive) {
    const std::pair<int, int> cases[] = {{9, 5}, {-2, 0}, {5, 5}, {0, 0}, {3, 3}, {INT32_MIN, 0}};
    for (auto [set, stored] : cases) {
        pass().setLifeCount(set);
        EXPECT_EQ(pass().getLifeCount(), stored) << set;
    }
    pass().setLifeCount(2);
    pass().addLifeCount(INT32_MAX); // no overflow on the way
    EXPECT_EQ(pass().getLifeCount(), 5);
    pass().addLifeCount(-100);
    EXPECT_EQ(pass().getLifeCount(), 0);
}

// updateLifeCount with `lives` held and the shortage time `elapsed` seconds ago (negative: the
// clock was set back): the lives after, and the new shortage time relative to now.
TEST_F(LivesTest, UpdateAddsWholePeriodsAndCarriesThePartServed) {
    struct Case {
        int lives, elapsed, livesAfter, lstAfter;
    };
    const Case cases[] = {
        {4, 0, 4, 0},         {4, 1499, 4, -1499}, // one second short: nothing, and "lst" kept
        {4, 1500, 5, 0},                           // the fifth life
        {2, 3100, 4, -100},                        // two periods, 100 s carried
        {0, 10000, 5, -1000},                      // six periods, clamped to five
        {4, -1499, 4, 1499},                       // set back less than a period: nothing taken
        {4, -1500, 3, 0},                          // set back one period: one life taken
        {3, -3100, 1, 100},   {1, -4600, 0, 100},  // never below 0
        {5, 99999, 5, 12345},                      // full: untouched
    };
    for (const auto& c : cases) {
        pass().setInt("life", c.lives);
        pass().setLifeShortageTime(c.lives == 5 ? now() + 12345 : now() - c.elapsed);
        pass().updateLifeCount();
        EXPECT_EQ(pass().getLifeCount(), c.livesAfter) << c.lives << " lives, " << c.elapsed;
        EXPECT_EQ(pass().getLifeShortageTime() - now(), c.lstAfter)
            << c.lives << " lives, " << c.elapsed;
    }
}

TEST_F(LivesTest, RefillOverTimeOneLifeEachPeriod) {
    pass().setLifeCount(1); // from full: the clock starts now
    for (int lives = 2; lives <= 5; ++lives) {
        clock_->advanceSeconds(1499);
        pass().updateLifeCount();
        EXPECT_EQ(pass().getLifeCount(), lives - 1);
        clock_->advanceSeconds(1);
        pass().updateLifeCount();
        EXPECT_EQ(pass().getLifeCount(), lives);
    }
}

TEST_F(LivesTest, CountdownText) {
    struct Case {
        int lives, elapsed;
        const char* text;
    };
    const Case cases[] = {
        {4, 0, "25:00"},    {4, 1, "24:59"},    {4, 1499, "0:01"}, {0, 1500, "25:00"},
        {3, 3100, "23:20"}, {4, -100, "26:40"}, {5, 10, "00:00"},  {5, 0, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passmode::lifeCountdownText(c.lives, c.elapsed), c.text)
            << c.lives << " " << c.elapsed;

    pass().setLifeCount(4);
    clock_->advanceSeconds(61);
    EXPECT_EQ(pass().getLifeElapsedSeconds(), 61);
    EXPECT_EQ(passmode::lifeCountdownText(pass().getLifeCount(), pass().getLifeElapsedSeconds()),
              "23:59");
}

TEST(LivesStars, StarsFollowTheThresholds) {
    struct Case {
        int score, one, two, three, stars;
    };
    const Case cases[] = {
        {0, 100, 200, 300, 0},    {99, 100, 200, 300, 0},  {100, 100, 200, 300, 1},
        {199, 100, 200, 300, 1},  {200, 100, 200, 300, 2}, {300, 100, 200, 300, 3},
        {9999, 100, 200, 300, 3}, {0, 0, 200, 300, 1},     {-5, -10, 200, 300, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passmode::starsForScore(c.score, c.one, c.two, c.three), c.stars)
            << c.score << " of " << c.one << "/" << c.two << "/" << c.three;
}

TEST_F(LivesTest, LevelStarsComeFromTheStoredBestScoreAndTheCatalogueRow) {
    auto& levels = pass().levels();
    levels.clear(); // an earlier test in the same process may have loaded the whole catalogue
    for (int i = 0; i < 3; ++i) levels.push_back(passmode::test::levelRow(i, 0, 300));
    pass().setLevelMaxScore(2, 250);
    EXPECT_EQ(pass().getLevelStars(2), 2);
    EXPECT_EQ(pass().getLevelStars(1), 0);
    EXPECT_EQ(pass().getLevelStars(3), 0); // no row
    EXPECT_EQ(pass().getLevelStars(-1), 0);
    EXPECT_EQ(pass().levelItem(2)->stageid, 2);
    EXPECT_EQ(pass().levelItem(3), nullptr);
    EXPECT_EQ(pass().levelItem(0)->stagetype, 1);
    EXPECT_FALSE(pass().levelItem(0)->target.has_value());
    levels.clear();
}
