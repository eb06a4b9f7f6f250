// The level's phase and the turn order of the level flow on its own clock, without a screen.
#include "Classes/passmode/rules/LevelFlow.h"
#include "Classes/passmode/rules/BonusTime.h"
#include "Classes/passmode/rules/LevelItem.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include "tests/game/LevelRows.h"
#include "tests/game/PlayBoardFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace passmode;

namespace {

using P = LevelPhase;

// Collects log lines of level Error and above, so a test can tell a refused phase change from an
// accepted one.
class LevelPhaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level >= sugar::LogLevel::Error) errors.push_back(line);
        });
    }
    // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { sugar::setLogSink(nullptr); }
    std::vector<std::string> errors;
};

TEST_F(LevelPhaseTest, MovesGoForwardOnlyAndAnEndedLevelGoesBackWhereItWas) {
    struct Case {
        std::vector<P> path; // entered in order from a fresh level, each legal
        P next;
        bool legal;
        P after;
    };
    // The End rows show that the level remembers the phase it ended from. After BonusIntro and
    // End, going to Bonus is refused, although it is legal from BonusIntro itself; the level must
    // first return to BonusIntro.
    const Case cases[] = {
        {{}, P::Play, true, P::Play},
        {{}, P::BonusIntro, true, P::BonusIntro}, // a phase may be skipped
        {{}, P::End, true, P::End},
        {{}, P::Intro, false, P::Intro},
        {{P::Play}, P::Play, false, P::Play},
        {{P::Play, P::BonusIntro}, P::Bonus, true, P::Bonus},
        {{P::Play, P::BonusIntro, P::Bonus}, P::Play, false, P::Bonus},
        {{P::Play, P::BonusIntro, P::Bonus}, P::End, true, P::End},
        // More moves after the out-of-moves stop: back to play, and only there.
        {{P::Play, P::End}, P::Play, true, P::Play},
        {{P::Play, P::End}, P::Bonus, false, P::End},
        {{P::Play, P::End}, P::End, false, P::End},
        {{P::Play, P::BonusIntro, P::End}, P::Bonus, false, P::End},
        {{P::Play, P::BonusIntro, P::End}, P::BonusIntro, true, P::BonusIntro},
    };
    for (const Case& c : cases) {
        std::string trace = "intro";
        LevelProgress progress(5);
        for (P p : c.path) {
            ASSERT_TRUE(progress.enter(p));
            trace += std::string(" > ") + levelPhaseName(p);
        }
        SCOPED_TRACE(trace + " > " + levelPhaseName(c.next));
        // Leaves just the log lines of the move under test, so the count below is 0 or 1.
        errors.clear();
        EXPECT_EQ(progress.enter(c.next), c.legal);
        EXPECT_EQ(progress.phase(), c.after);
        EXPECT_EQ(errors.size(), c.legal ? 0u : 1u) << "a refused move is logged";
        // A copy is a level of its own in the same phase.
        LevelProgress copy(progress);
        // Changes the original through a flag after the copy was made. A copy whose flags still
        // acted on the original's phase would fail the next check.
        progress.hasShowIn = false;
        EXPECT_EQ(copy.phase(), c.after);
    }
}

TEST_F(LevelPhaseTest, TheFlagNamesReadAndSetThePhase) {
    struct Case {
        std::vector<P> path;
        bool hasShowIn, poping, bonusIntro, bonusTime, acceptsTaps;
    };
    // The flags build on one another as the phase advances. acceptsTaps stays true during Bonus,
    // so it is not enough to tell whether a tap will be taken there; LevelFlow::canTap is the
    // stricter test.
    const Case cases[] = {
        {{}, false, false, false, false, false},
        {{P::Play}, true, false, false, false, true},
        {{P::Play, P::BonusIntro}, true, false, true, false, true},
        {{P::Play, P::BonusIntro, P::Bonus}, true, false, true, true, true},
        // The level end keeps what play had reached.
        {{P::Play, P::BonusIntro, P::End}, true, true, true, false, false},
        {{P::Play, P::End}, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        LevelProgress progress(5);
        for (P p : c.path) ASSERT_TRUE(progress.enter(p));
        SCOPED_TRACE(levelPhaseName(progress.phase()));
        EXPECT_EQ(progress.hasShowIn, c.hasShowIn);
        EXPECT_EQ(progress.poping, c.poping);
        EXPECT_EQ(progress.isBonusIntroStarted, c.bonusIntro);
        EXPECT_EQ(progress.isBonusTime, c.bonusTime);
        EXPECT_EQ(progress.acceptsTaps(), c.acceptsTaps);
    }
    // Set by name, a flag puts the level in its phase; cleared, it takes the level back.
    LevelProgress progress(5);
    // Jumps from Intro straight to Bonus. The lines below then go backwards, from Bonus to Play
    // and from Play to Intro, which enter() would refuse and log; through the flags the same moves
    // are allowed and leave errors empty.
    progress.isBonusTime = true;
    EXPECT_EQ(progress.phase(), P::Bonus);
    progress.poping = true;
    EXPECT_EQ(progress.phase(), P::End);
    progress.poping = false;
    EXPECT_EQ(progress.phase(), P::Bonus);
    progress.isBonusIntroStarted = false;
    EXPECT_EQ(progress.phase(), P::Play);
    progress.hasShowIn = false;
    EXPECT_EQ(progress.phase(), P::Intro);
    EXPECT_TRUE(errors.empty());
}

// A level whose first tap, on the pair of 1s, meets its objective with moves left: bonus time,
// then the judgement and the result, each after its delay on the flow's clock.
TEST_F(LevelPhaseTest, TheFlowTimesBonusTimeTheJudgementAndTheResult) {
    for (bool stopsAtEnd : {false, true}) {
        SCOPED_TRACE(stopsAtEnd ? "stops at the end" : "runs to the result");
        // Seeded inside the loop so that both runs start from the same random state.
        sugar::seedPlayRandom(7);
        // The target asks for two of colour 1, which the pair in the first board row covers
        // exactly. One of the 4 moves is spent on it, and the 3 left over become the three award
        // balls.
        const LevelItem level = test::levelRow(30, 4, 0, "1,2");
        const Slots slots = slotsForTarget(level.target);
        const LevelBoard start =
            test::boardOf({"11345", "34563", "23634", "45345", "56456", "34563"});
        LevelFlow::Options options;
        options.stopsAtEnd = stopsAtEnd;
        LevelFlow flow(level, start, slots, {1, 2, 3, 4, 5, 6}, LevelProgress(level), options);
        EXPECT_FALSE(flow.canTap()) << "the objectives banner is up";
        flow.start();
        ASSERT_TRUE(flow.canTap());

        // When each kind of event first came, on the flow's clock.
        std::map<FlowEvent::Kind, float> first;
        std::vector<P> phases = {flow.progress().phase()};
        LevelJudgement judgement;
        int awards = 0;
        auto read = [&] {
            for (const FlowEvent& e : flow.takeEvents()) {
                // emplace leaves an existing key alone, so the earliest time of each kind is kept.
                // The time is that of the reading, not of the event itself, so read has to follow
                // every step of the flow.
                first.emplace(e.kind, flow.clock());
                if (e.kind == FlowEvent::Judged) judgement = e.judgement;
                if (e.kind == FlowEvent::AwardBall) ++awards;
            }
            if (phases.back() != flow.progress().phase()) phases.push_back(flow.progress().phase());
        };
        ASSERT_TRUE(flow.tap(0, 8));
        read();
        ASSERT_TRUE(first.count(FlowEvent::BonusBanner)) << "the turn ended at once";
        EXPECT_EQ(flow.progress().leftStep, 3);
        EXPECT_TRUE(flow.canTap()) << "the bonus banner does not stop play";
        // The limit of 1200 frames, 20 seconds on the flow's clock, keeps a flow that never
        // settles from hanging the test; the idle check after the loop then fails instead.
        for (int frame = 0; frame < 20 * 60 && !flow.idle(); ++frame) {
            flow.advance(1.0f / 60);
            read();
            if (flow.progress().isBonusTime) {
                EXPECT_FALSE(flow.canTap());
            }
        }
        EXPECT_TRUE(flow.idle());

        EXPECT_EQ(phases, (std::vector<P>{P::Play, P::BonusIntro, P::Bonus, P::End}));
        EXPECT_TRUE(judgement.success);
        EXPECT_EQ(awards, 3) << "a ball to an exploding candy for each move left";
        EXPECT_EQ(flow.progress().leftStep, 0);
        // An event is noticed at the end of the frame it falls in, so it can look up to 1/60
        // second late. The small extra covers float rounding over many added frames.
        const float frame = 1.0f / 60 + 1e-4f;
        // The first ball leaves one full interval after the banner ends, and its candy changes
        // once the ball's flight time has passed as well.
        EXPECT_NEAR(first[FlowEvent::AwardBall], kBonusBannerSeconds + kAwardInterval, frame);
        EXPECT_NEAR(first[FlowEvent::AwardChanged],
                    kBonusBannerSeconds + kAwardInterval + kAwardBallSeconds, frame);
        // Exact equality holds because both events are picked up in the same reading and stamped
        // with the same clock value.
        EXPECT_EQ(first[FlowEvent::FinishBanner], first[FlowEvent::Judged]);
        if (stopsAtEnd) {
            EXPECT_FALSE(first.count(FlowEvent::Result)) << "nothing runs after the end";
        } else {
            ASSERT_TRUE(first.count(FlowEvent::Result));
            // Measured from the finish banner, so the time taken by bonus time and falling candies
            // does not matter.
            EXPECT_NEAR(first[FlowEvent::Result] - first[FlowEvent::FinishBanner],
                        LevelFlow::kFinishBannerSeconds, frame);
        }
        // The flow has already ended in both runs, so asking it to finish as a loss must produce
        // no second judgement or result.
        flow.finish(false);
        EXPECT_TRUE(flow.takeEvents().empty()) << "a level ends once";
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
}

} // namespace
