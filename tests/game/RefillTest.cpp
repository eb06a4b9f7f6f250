#include "Classes/passmode/rules/Refill.h"

#include "engine/base/Random.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/PlayBoardFixture.h"

namespace passmode {
namespace {

using test::boardOf;
using test::eventsOf;
using test::full;
using test::Rows;
using test::rowsOf;

constexpr float kFrame = 1.0f / 60;

// Producers along the top row, ends along the bottom, for the first `columns` columns.
Rows plainKinds(int columns = 9) {
    Rows kinds(9, std::string(columns, '.'));
    kinds[0] = std::string(columns, 'P');
    kinds[8] = std::string(columns, 'E');
    return kinds;
}

class RefillTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sugar::seedRandom(11);
    }
    void start(const Rows& rows, const Rows& kinds, const std::string& target = "",
               std::vector<int> colours = {6}, int stageType = 0) {
        rules = std::make_unique<BoardRules>(boardOf(rows, kinds), slotsForTarget(target));
        refill = std::make_unique<Refill>(*rules, std::move(colours), stageType);
    }
    // Frames until the turn ends (at most ten seconds of them); how many it took.
    int settle() {
        for (int f = 1; f <= 600; ++f) {
            refill->advance(kFrame);
            if (!eventsOf(*rules, PlayEvent::TurnEnd).empty()) return f;
        }
        return -1;
    }
    std::string column(int x) const {
        std::string c;
        for (const std::string& r : full(rowsOf(rules->board))) c += r[x];
        return c;
    }

    std::unique_ptr<BoardRules> rules;
    std::unique_ptr<Refill> refill;
};

TEST_F(RefillTest, FallTimesGrowSlowerThanTheDistance) {
    struct Case {
        int cells;
        float seconds;
    } cases[] = {{1, 0.136f}, {4, 0.429f}, {8, 0.667f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Refill::fallDuration(35.0f * c.cells), c.seconds, 0.001f) << c.cells;
    EXPECT_NEAR(Refill::slideDuration(-35), 0.107f, 0.001f);
}

TEST_F(RefillTest, ProducerStacksNewCandiesAboveTheBoard) {
    // Three holes in the middle of column 0: the five pieces above drop three cells and three
    // new candies start at rows 9, 10 and 11.
    start({"1", "2", "3", "_", "_", "_", "4", "5", "1"}, plainKinds(1));
    EXPECT_FALSE(refill->clearResult(1));
    auto spawned = eventsOf(*rules, PlayEvent::Spawned);
    ASSERT_EQ(spawned.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(spawned[i].y, 6 + i);
        EXPECT_EQ(spawned[i].fromRow, 9 + i);
    }
    // Every fall is three cells long.
    for (const auto& fall : eventsOf(*rules, PlayEvent::Fall))
        EXPECT_NEAR(fall.duration, Refill::fallDuration(105), 1e-4f);
    EXPECT_EQ(column(0), "666123451");
    int frames = settle();
    EXPECT_GT(frames, 0);
    EXPECT_EQ(eventsOf(*rules, PlayEvent::TurnEnd).size(), 1u);
    EXPECT_TRUE(refill->moving().empty());
    // One landing sound for the whole refill.
    EXPECT_EQ(eventsOf(*rules, PlayEvent::Sound).size(), 1u);
}

TEST_F(RefillTest, NothingToFillEndsTheTurnAtOnce) {
    start({"1", "2"}, {"P", "E"});
    EXPECT_TRUE(refill->clearResult(1));
    EXPECT_EQ(eventsOf(*rules, PlayEvent::TurnEnd).size(), 1u);
}

TEST_F(RefillTest, PiecesFallPastCellsOffTheBoard) {
    start({"1", "2", ".", "3", ".", "_", "_", "4", "_"}, plainKinds(1));
    refill->clearResult(1);
    settle();
    EXPECT_EQ(column(0), "66.6.1234");
}

TEST_F(RefillTest, BlockKeepsTheHolesBelowItUnlessANeighbourSlidesIn) {
    // Column 1 holds a cookie block over three holes.
    Rows alone = {".1.", ".1.", ".#.", "._.", "._.", "._.", ".1.", ".2.", ".3."};
    start(alone, plainKinds(3));
    EXPECT_TRUE(refill->clearResult(1));
    EXPECT_EQ(column(1), "11#___123");

    Rows beside = {"414", "545", "4#4", "5_5", "4_4", "5_5", "414", "525", "434"};
    start(beside, plainKinds(3));
    EXPECT_FALSE(refill->clearResult(1));
    settle();
    // The holes fill from the columns beside, which refill from their producers.
    EXPECT_EQ(column(1).find('_'), std::string::npos);
    bool slid = false;
    for (const auto& fall : eventsOf(*rules, PlayEvent::Fall)) slid = slid || fall.slide;
    EXPECT_TRUE(slid);
    EXPECT_EQ(rules->board.pieceAt(1, 6)->type, Candy::COOKIE_BLOCK);
}

TEST_F(RefillTest, PieceBroughtDownToAnExitIsCollectedWithoutPoints) {
    // The piece to bring down falls two cells onto the exit and is collected; what was above
    // it comes down after it.
    start({"1", "x", "_", "_"}, {"P", ".", ".", "X"}, "1101,1");
    refill->clearResult(1);
    settle();
    EXPECT_EQ(rules->slots[0].collected, 1);
    EXPECT_EQ(rules->score, 0);
    EXPECT_TRUE(test::soundPlayed(*rules, "sounds/xr_down.wav"));
    EXPECT_EQ(column(0).substr(0, 4), "6661");
}

TEST_F(RefillTest, IcedCandiesStayAndTheCellsBelowWait) {
    start({"1", "A", "_"}, {"P", ".", "E"});
    EXPECT_TRUE(refill->clearResult(1));
    EXPECT_EQ(column(0).substr(0, 3), "1A_");
}

TEST_F(RefillTest, NewCandiesTakeTheLevelsColours) {
    Rows empty(9, std::string(9, '_'));
    start(empty, plainKinds(), "", {2, 5, 5});
    refill->clearResult(1);
    settle();
    int counts[7] = {};
    for (const std::string& r : rowsOf(rules->board))
        for (char c : r) counts[c - '0'] += c >= '1' && c <= '6';
    EXPECT_EQ(counts[2] + counts[5], 81);
    EXPECT_GT(counts[5], counts[2]); // a colour listed twice comes twice as often
}

TEST_F(RefillTest, AboutOneNewCandyInFiveSleepsInSleepyLevels) {
    for (int stageType : {0, 2}) {
        int asleep = 0, made = 0;
        for (int round = 0; round < 12; ++round) {
            Rows empty(9, std::string(9, '_'));
            start(empty, plainKinds(), "", {1, 2, 3}, stageType);
            refill->clearResult(1);
            for (const auto& e : eventsOf(*rules, PlayEvent::Spawned)) {
                ++made;
                asleep += e.stateIndex == Candy::STATE_ASLEEP;
            }
        }
        ASSERT_EQ(made, 12 * 81);
        if (stageType == 0)
            EXPECT_EQ(asleep, 0);
        else
            EXPECT_NEAR(asleep / static_cast<double>(made), 0.2, 0.04);
    }
}

TEST_F(RefillTest, ALaterHoleRetargetsAPieceStillFalling) {
    // Rows 5 and 6 were popped; while their pieces fall the bottom candy is hammered.
    start({"2", "1", "_", "_", "5", "4", "3", "2", "1"}, plainKinds(1));
    refill->clearResult(1);
    refill->advance(0.05f);
    rules->removeCandy(0, 0);
    refill->clearResult(0);
    bool replaced = false;
    for (const auto& fall : eventsOf(*rules, PlayEvent::Fall)) replaced = replaced || fall.replaces;
    EXPECT_TRUE(replaced);
    settle();
    EXPECT_EQ(column(0), "666215432");
    for (int y = 0; y < 9; ++y) EXPECT_FALSE(rules->moving[0][y]) << y;
}

TEST_F(RefillTest, LandingSoundOncePerWaveAndNeverForTheHammer) {
    struct Case {
        int wave;
        size_t sounds;
    } cases[] = {{1, 1}, {0, 0}};
    for (const Case& c : cases) {
        start({"1", "2", "_", "3", "_"}, {"P", ".", ".", ".", "E"});
        refill->clearResult(c.wave);
        settle();
        EXPECT_EQ(eventsOf(*rules, PlayEvent::Sound).size(), c.sounds) << c.wave;
        EXPECT_EQ(refill->lastSoundWave, 0);
    }
}

TEST_F(RefillTest, MovingPieceIsDrawnBetweenItsCells) {
    start({"1", "_"}, {"B", "E"});
    refill->clearResult(1);
    EXPECT_FLOAT_EQ(refill->positionOf(0, 7).y, LevelBoard::xyToBoxPos(0, 8).y);
    refill->advance(Refill::fallDuration(35) / 2);
    float y = refill->positionOf(0, 7).y;
    // Halfway through an eased-in fall it has come less than half the way.
    EXPECT_GT(y, LevelBoard::xyToBoxPos(0, 7).y + 17.5f);
    EXPECT_LT(y, LevelBoard::xyToBoxPos(0, 8).y);
    refill->advance(Refill::fallDuration(35));
    EXPECT_FLOAT_EQ(refill->positionOf(0, 7).y, LevelBoard::xyToBoxPos(0, 7).y);
}

} // namespace
} // namespace passmode
