/*
 * Checks the rules that decide how a level ends: how moves are counted, when objectives are met,
 * and what a win, a loss or a quit does to lives, unlocked levels, best scores and analytics. The
 * LevelProgressTest cases need nothing but a progress object and its helper functions. The
 * LevelEndTest cases add the store and a recording analytics sink, play a level through
 * LevelProgress, hand it to the judging functions, then compare the stored values and the reported
 * calls. Store values and recorded calls carry over within a test, so looping cases set their
 * lives and levels again, and steps that report are followed by a clear before the calls under
 * test.
 */
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/LevelItem.h"
#include "Classes/passmode/rules/LevelState.h"

#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "engine/platform/Device.h"

#include "tests/game/LevelRows.h"
#include "tests/game/StoreFixture.h"

#include <string>
#include <vector>

using namespace passmode;

namespace {

// Level 7: 20 moves, stars at 1000, 2000 and 3000 points, 10 of colour 2 and 4 cookies.
LevelItem level7() {
    // The target string is read as pairs of id and count, so slot 0 needs 10 and slot 1 needs 4.
    // Only the three-star score is passed in; the 1000 and 2000 that later tests rely on come out
    // of the row helper, so changing 3000 here shifts their expected stars.
    return test::levelRow(7, 20, 3000, "2,10,1007,4");
}

// Fills the slots to exactly the required count, the least that finishes a target, and changes the
// caller's slots in place.
void collectAll(Slots& slots) {
    for (SlotItem& slot : slots) slot.collected = slot.count;
}

// Keeps a level and matching slots that a test may change freely, since SetUp builds both again.
// The slots are not tied to the level afterwards: a test that loops has to rebuild them from
// level.target, or collected counts leak from one case into the next.
class LevelEndTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        recorder = std::make_shared<RecordingAnalyticsSink>();
        // The fixture shares ownership of the sink, so a test can read back what the analytics
        // layer sent to it.
        installLocalAnalytics({recorder}, OnlineConfig());
        loadAnalyticsPlugin();
        // Cleared last, so that calls made while analytics is being installed and loaded cannot
        // show up in a test that expects no reports.
        recorder->clear();
        level = level7();
        slots = slotsForTarget(level.target);
    }
    void TearDown() override { StoreTest::TearDown(); }

    // Every call reported, one line each: the operation, its arguments, then any parameters.
    std::vector<std::string> reports() const {
        std::vector<std::string> lines;
        for (const AnalyticsCall& call : recorder->calls()) {
            std::string line = call.name;
            for (const std::string& arg : call.args) {
                line += " " + arg;
            }
            // Parameters come out in the order the call holds them, and the expected strings
            // depend on it: __ct__, success, step, prop, star.
            for (const auto& [key, value] : call.params) {
                line += " " + key + "=" + value;
            }
            lines.push_back(line);
        }
        return lines;
    }
    // A level played down to its last move with this score.
    LevelProgress spent(int score) {
        LevelProgress progress(level);
        progress.addScore(score);
        // removeStep returns true as long as it took a move and false at zero, so the empty loop
        // plays the whole level. For level 7 that leaves leftStep at 0 and usedStep at 20, which
        // is the step=20 seen in the reports.
        while (progress.removeStep()) {
        }
        return progress;
    }

    PassGameData& pass() { return *PassGameData::getInstance(); }

    std::shared_ptr<RecordingAnalyticsSink> recorder;
    LevelItem level;
    Slots slots;
};

using Strings = std::vector<std::string>;

} // namespace

TEST(LevelProgressTest, MovesNeverGoBelowZeroAndTheWarningStartsAtFive) {
    struct Case {
        int moves;
        bool spent;
        int left, used;
        bool hint;
    };
    // One step is taken per case. A level with 0 moves refuses it and counts nothing as used, and
    // a start of -3 is treated as 0. Going from 6 to 5 turns the hint on, while 7 to 6 leaves it
    // off.
    const Case cases[] = {
        {0, false, 0, 0, true}, {1, true, 0, 1, true},   {6, true, 5, 1, true},
        {7, true, 6, 1, false}, {-3, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        LevelProgress progress(c.moves);
        EXPECT_EQ(progress.removeStep(), c.spent) << c.moves;
        EXPECT_EQ(progress.leftStep, c.left) << c.moves;
        EXPECT_EQ(progress.usedStep, c.used) << c.moves;
        EXPECT_EQ(progress.isStepHintDue(), c.hint) << c.moves;
    }
}

TEST(LevelProgressTest, MoreMovesLiftTheLevelEndAndAllMovesCanBeSpentAtOnce) {
    LevelProgress progress(0);
    progress.poping = true;
    // With the level shown in, poping is the one thing still blocking taps, so the change after
    // addStep proves that new moves cleared it.
    progress.hasShowIn = true;
    EXPECT_FALSE(progress.acceptsTaps());
    progress.addStep(5);
    EXPECT_EQ(progress.leftStep, 5);
    EXPECT_TRUE(progress.acceptsTaps());
    progress.addStep(-9); // nonsense is refused, not subtracted
    EXPECT_EQ(progress.leftStep, 5);
    progress.removeAllStep();
    EXPECT_EQ(progress.leftStep, 0);
    EXPECT_EQ(progress.usedStep, 0) << "zeroed moves were not played";
}

TEST(LevelProgressTest, ObjectivesAreMetWhenEverySlotIsAndWhenThereAreNone) {
    struct Case {
        const char* target;
        std::vector<int> collected;
        bool finished;
    };
    // Collected counts follow the order of the pairs in the target. Slots are judged one by one,
    // so a surplus in one cannot cover another, and a slot that asks for 0 is met from the start.
    const Case cases[] = {
        {"", {}, true},
        {"2,10", {9}, false},
        {"2,10", {10}, true},
        {"2,10", {12}, true},
        {"2,10,1007,4", {10, 3}, false},
        {"2,10,1007,4", {3, 4}, false},
        {"2,10,1007,4", {10, 4}, true},
        {"3,0", {0}, true},
    };
    for (const Case& c : cases) {
        Slots slots = slotsForTarget(std::string(c.target));
        // Stops the test before the loop below could index past the end of c.collected.
        ASSERT_EQ(slots.size(), c.collected.size()) << c.target;
        for (size_t i = 0; i < slots.size(); ++i) {
            slots[i].collected = c.collected[i];
        }
        EXPECT_EQ(isTargetFinished(slots), c.finished) << c.target;
    }
    EXPECT_TRUE(isTargetFinished(slotsForTarget(std::nullopt)));
}

TEST(LevelProgressTest, ObjectiveCellsReadCollectedOverRequiredAndTheBannerRowIsCentred) {
    Slots slots = slotsForTarget(std::string("2,10,1007,4"));
    slots[0].collected = 3;
    slots[1].collected = 6; // more than asked: still shown as collected
    EXPECT_EQ(targetProgressText(slots[0]), "3/10");
    EXPECT_EQ(targetProgressText(slots[1]), "6/4");
    // Entries stand 60 apart around 0, so x is (i - (n - 1) / 2) * 60. For the last of four that
    // is 1.5 * 60 = 90.
    const std::tuple<int, int, float> entries[] = {{0, 1, 0},   {0, 2, -30}, {1, 2, 30},
                                                   {0, 3, -60}, {2, 3, 60},  {3, 4, 90}};
    for (auto [i, n, x] : entries) {
        EXPECT_FLOAT_EQ(targetBannerEntryX(i, n), x) << i << " of " << n;
    }
}

TEST(LevelProgressTest, TheBarFillsAtATimesAndAFifthOfThreeStarsAndTheMarkersSitShortOfIt) {
    // The bar is full at 1.2 times the three-star score: 1800 of 3600 is 50 percent, and 9000 is
    // held at 100. When the three-star score is zero or negative, any points at all fill the bar
    // and no points leave it empty.
    const std::tuple<int, int, float> bars[] = {
        {0, 3000, 0},      {1800, 3000, 50},  {3000, 3000, 83.333336f},
        {3600, 3000, 100}, {9000, 3000, 100}, {1, 0, 100},
        {0, 0, 0},         {1, -5, 100},
    };
    for (auto [score, threestar, percent] : bars) {
        EXPECT_FLOAT_EQ(scoreBarPercent(score, threestar), percent) << score << "/" << threestar;
    }
    // A marker sits at score * width / (threestar + 20), so the third star lands just before the
    // end of the bar. With -20 the divisor becomes 0 and the result is 0.
    EXPECT_FLOAT_EQ(starMarkerX(3000, 3000, 204), 3000 * 204 / 3020.0f);
    EXPECT_FLOAT_EQ(starMarkerX(1000, 3000, 302), 100);
    EXPECT_FLOAT_EQ(starMarkerX(10, -20, 100), 0); // no spread to divide by
}

TEST_F(LevelEndTest, WithMovesLeftNothingIsJudged) {
    LevelProgress progress(level);
    collectAll(slots);
    // Every objective is met, yet 20 moves remain, so the answer is GoOn, with no change of phase
    // and no report.
    EXPECT_EQ(judgeFinish(progress, level, slots).next, LevelEndStep::GoOn);
    EXPECT_FALSE(progress.poping);
    EXPECT_TRUE(reports().empty());
}

TEST_F(LevelEndTest, TheJudgementAloneReadsTheLevelAndChangesNothing) {
    struct Case {
        int stageid, left, cookies, score;
        LevelEndStep next;
        bool success;
        int stars;
    };
    // Stars follow the score alone and success follows the slots alone: 2999 is one point short of
    // the third star, and the failed level 4 still earns one star for 1000 points. The first row
    // has three-star points but gets 0 stars, because nothing is judged while moves are left.
    const Case cases[] = {
        {7, 3, 4, 3000, LevelEndStep::GoOn, false, 0},
        {7, 0, 4, 2999, LevelEndStep::WinBanner, true, 2},
        {7, 0, 9, 3000, LevelEndStep::WinBanner, true, 3},
        {7, 0, 3, 999, LevelEndStep::OutOfMovesDialog, false, 0},
        {4, 0, 3, 1000, LevelEndStep::FailBanner, false, 1},
    };
    // Level 7 is the newest here, so the winning rows would change lives, the highest level and
    // the best score if they went through judgeFinish. The checks after the loop show that
    // judgeLevel writes none of them.
    pass().setMaxLevel(7);
    pass().setLifeCount(2);
    for (const Case& c : cases) {
        level.stageid = c.stageid;
        slots = slotsForTarget(level.target);
        slots[0].collected = 10;
        slots[1].collected = c.cookies;
        LevelProgress progress(c.left);
        progress.addScore(c.score);
        const LevelJudgement judgement = judgeLevel(progress, level, slots);
        EXPECT_EQ(judgement.next, c.next) << c.stageid << " " << c.score;
        EXPECT_EQ(judgement.success, c.success) << c.stageid << " " << c.score;
        EXPECT_EQ(judgement.stars, c.stars) << c.stageid << " " << c.score;
        EXPECT_FALSE(progress.poping);
    }
    EXPECT_TRUE(reports().empty());
    EXPECT_EQ(pass().getMaxLevel(), 7);
    EXPECT_EQ(pass().getLifeCount(), 2);
    EXPECT_EQ(pass().getLevelMaxScore(7), 0);
}

TEST_F(LevelEndTest, WinningTheNewestLevelGivesItsLifeBackUnlocksTheNextAndKeepsTheBest) {
    pass().setMaxLevel(7);
    pass().setLifeCount(3);
    pass().setLevelMaxScore(7, 1500);
    LevelProgress progress(level);
    // Takes the life that the win later returns: 3 goes to 2 here and back to 3 after judgeFinish.
    ASSERT_TRUE(startFirstMove(progress, 7));
    EXPECT_EQ(pass().getLifeCount(), 2);
    progress.addScore(2000);
    progress.propUsage = 101;
    while (progress.removeStep()) {
    }
    collectAll(slots);
    // Drops the mission-begin calls from startFirstMove, so the expected list holds just what the
    // judgement reports.
    recorder->clear();

    LevelJudgement judgement = judgeFinish(progress, level, slots);
    EXPECT_EQ(judgement.next, LevelEndStep::WinBanner);
    EXPECT_TRUE(judgement.success);
    EXPECT_EQ(judgement.stars, 2) << "exactly the two-star score";
    EXPECT_TRUE(progress.poping);
    EXPECT_EQ(pass().getLifeCount(), 3);
    EXPECT_EQ(pass().getMaxLevel(), 8);
    EXPECT_EQ(pass().getLevelMaxScore(7), 2000);
    // The device id and language vary by machine, so they are read at run time. The 8 is the newly
    // unlocked level, which means the account is reported after the unlock is stored.
    const std::string account = "setAccount " + GameAnalytics::deviceId() + " 0 8 ";
    Strings expected = {
        "logEvent game_finish_score_7 __ct__=2000 success=true step=20 prop=101 star=2",
        account + sugar::Device::languageCode()};
    EXPECT_EQ(reports(), expected);
}

TEST_F(LevelEndTest, WinningAnOlderLevelCostsNothingAndGivesNothingButABetterBest) {
    struct Case {
        int best, score, storedBest;
    };
    // The best score is replaced only by a higher one: 900 and an equal 2500 leave it alone, 2501
    // takes over.
    const Case cases[] = {{2500, 900, 2500}, {2500, 2500, 2500}, {2500, 2501, 2501}};
    for (const Case& c : cases) {
        pass().setMaxLevel(12);
        pass().setLifeCount(4);
        pass().setLevelMaxScore(7, c.best);
        slots = slotsForTarget(level.target);
        collectAll(slots);
        LevelProgress progress = spent(c.score);
        ASSERT_TRUE(startFirstMove(progress, 7));
        recorder->clear();
        EXPECT_EQ(judgeFinish(progress, level, slots).next, LevelEndStep::WinBanner);
        EXPECT_EQ(pass().getLifeCount(), 4) << c.score;
        EXPECT_EQ(pass().getMaxLevel(), 12) << c.score;
        EXPECT_EQ(pass().getLevelMaxScore(7), c.storedBest) << c.score;
        EXPECT_EQ(reports().size(), 1u) << "only the score event, no new player level";
    }
}

TEST_F(LevelEndTest, AWinWithNoPointsHasNoStars) {
    collectAll(slots);
    LevelProgress progress = spent(0);
    LevelJudgement judgement = judgeFinish(progress, level, slots);
    EXPECT_EQ(judgement.next, LevelEndStep::WinBanner);
    EXPECT_EQ(judgement.stars, 0);
}

TEST_F(LevelEndTest, FailingTheFirstFourLevelsShowsTheBannerLaterOnesOfferMoreMoves) {
    const std::pair<int, LevelEndStep> cases[] = {
        {1, LevelEndStep::FailBanner},
        {4, LevelEndStep::FailBanner},
        {5, LevelEndStep::OutOfMovesDialog},
        {7, LevelEndStep::OutOfMovesDialog},
    };
    for (auto [stageid, next] : cases) {
        level.stageid = stageid;
        // The failed level is also the newest, so an unlock or a returned life given by mistake
        // would show in the checks below.
        pass().setMaxLevel(stageid);
        pass().setLifeCount(2);
        slots = slotsForTarget(level.target);
        slots[0].collected = 10; // the cookies are still missing
        LevelProgress progress = spent(3000);
        recorder->clear();
        LevelJudgement judgement = judgeFinish(progress, level, slots);
        EXPECT_EQ(judgement.next, next) << stageid;
        EXPECT_FALSE(judgement.success);
        EXPECT_EQ(judgement.stars, 3);
        EXPECT_TRUE(progress.poping);
        EXPECT_EQ(pass().getLifeCount(), 2) << "a lost level gives no life back";
        EXPECT_EQ(pass().getMaxLevel(), stageid);
        EXPECT_EQ(pass().getLevelMaxScore(stageid), 0) << "a lost level's score is not kept";
        const std::string n = std::to_string(stageid);
        // A failed judgement reports the mission name but not the level name; the level's failure
        // is left to reportStageFail.
        Strings expected = {
            "logEvent game_finish_score_" + n + " __ct__=3000 success=false step=20 prop=0 star=3",
            "logEvent game_finish_fail level=" + n, "onMissionFailed mission" + n + " fail"};
        EXPECT_EQ(reports(), expected);
    }
}

TEST_F(LevelEndTest, OnlyTheFirstMoveOfTheNewestLevelCostsALife) {
    const std::tuple<int, int, int> cases[] = {{7, 7, 4}, {7, 9, 5}};
    for (auto [stageid, maxLevel, lives] : cases) {
        pass().setMaxLevel(maxLevel);
        pass().setLifeCount(5);
        recorder->clear();
        LevelProgress progress(level);
        EXPECT_TRUE(startFirstMove(progress, stageid));
        // The second call is refused and must neither take another life nor report again, which is
        // why lives and reports are checked after both.
        EXPECT_FALSE(startFirstMove(progress, stageid));
        EXPECT_TRUE(progress.isFirstMoved);
        EXPECT_EQ(pass().getLifeCount(), lives) << maxLevel;
        EXPECT_EQ(reports(), (Strings{"onMissionBegin level7", "onMissionBegin mission7"}));
    }
}

TEST_F(LevelEndTest, QuittingBeforeTheFirstMoveIsFreeAndSilentAfterItBothMissionsFail) {
    LevelProgress progress(level);
    EXPECT_EQ(quitLevel(progress, 7), QuitStep::LevelMap);
    EXPECT_TRUE(reports().empty());
    startFirstMove(progress, 7);
    recorder->clear();
    EXPECT_EQ(quitLevel(progress, 7), QuitStep::QuitDialog);
    EXPECT_EQ(reports(), (Strings{"onMissionFailed level7 quit", "onMissionFailed mission7 quit"}));
}

TEST_F(LevelEndTest, TheResultDialogsReportTheirMissions) {
    reportStageWin(7);
    reportStageFail(8);
    // A win reports both names here because judgeFinish reports neither. A failure reports just
    // the level, since judgeFinish has already reported the mission.
    EXPECT_EQ(reports(), (Strings{"onMissionCompleted level7", "onMissionCompleted mission7",
                                  "onMissionFailed level8 fail"}));
}

TEST_F(LevelEndTest, TheOutOfMovesSnapshotTakesTheLevelAsItIsNow) {
    LevelProgress progress(level);
    progress.addScore(700);
    progress.removedCount = 31;
    LevelState state;
    state.refresh(progress, level, slots);
    progress.addScore(50);
    // Refreshing again replaces the score instead of adding to it, giving 750 and not 1450. The
    // slots are held by address, so they have to outlive the state.
    state.refresh(progress, level, slots);
    EXPECT_EQ(state.score, 750);
    EXPECT_EQ(state.oneStarScore, 1000);
    EXPECT_EQ(state.removedCount, 31);
    EXPECT_EQ(state.slots, &slots);
}
