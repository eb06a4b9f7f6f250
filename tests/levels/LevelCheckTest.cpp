// The level checker on small maps: each fault it must find, named by its cell, and a fair map
// that passes.
#include "tests/levels/LevelFixture.h"

#include "tools/levels/LevelCheck.h"

#include <gtest/gtest.h>

namespace levels::test {
namespace {

// Each test builds a level from text with makeLevel() and compares the faults checkLevel()
// returns. Maps are drawn from the top but cells count y from the bottom, so drawn row t is y = 8
// - t: row 2 is y 6 and row 8 is y 0.
class LevelCheckTest : public ::testing::Test {
protected:
    // FileUtils is one shared instance, so paths and lookups left by an earlier test are cleared.
    void SetUp() override {
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
        files->setSearchPaths({});
        files->setFilenameLookup({});
    }
};

// Rows left out are empty, as layer() writes gid 0 for them. With no exit, this start layer suits
// only maps with nothing to bring down.
const Rows kProducers = {"PPPPPPPPP"};
const Rows kExitsEverywhere = {"PPPPPPPPP", "", "", "", "", "", "", "", "XXXXXXXXX"};
const Rows kExitUnderColumn4 = {"PPPPPPPPP", "", "", "", "", "", "", "", "EEEEXEEEE"};
const Rows kPieceInColumn4 = {"", "", "....x...."};

std::vector<std::string> linesOf(const std::vector<Fault>& faults) {
    std::vector<std::string> lines;
    for (const Fault& f : faults) lines.push_back(f.line());
    return lines;
}

TEST_F(LevelCheckTest, AFairLevelPasses) {
    // The target is pairs of type and count: ten of 1, one 1101 and one 1201, the last two
    // matching the single x and single i drawn.
    Level level = makeLevel(tmx(kFull, kExitsEverywhere, kPieceInColumn4, {"", "", "", "", "i"}),
                            "1,10,1101,1,1201,1");
    EXPECT_EQ(linesOf(checkLevel(level)), std::vector<std::string>{});
}

TEST_F(LevelCheckTest, APieceToBringDownThatCanSlideWhereNoExitWaitsIsADeadEnd) {
    // From (4, 6) it can slide down either diagonal into every other column.
    Level level = makeLevel(tmx(kFull, kExitUnderColumn4, kPieceInColumn4), "1101,1");
    std::vector<Fault> faults = checkLevel(level);
    // Six steps down from y 6 leave room for the four sideways that reach the edge columns. Column
    // 4 has the exit, so the other eight give one fault each, at their bottom cell.
    ASSERT_EQ(faults.size(), 8u) << ::testing::PrintToString(linesOf(faults));
    for (const Fault& f : faults) {
        EXPECT_EQ(f.file, "share/map/7.tmx");
        EXPECT_EQ(f.y, 0);
        EXPECT_NE(f.x, 4);
    }
    EXPECT_EQ(faults.front().line(),
              "share/map/7.tmx: level 7: cell (0, 0): a piece to bring down can reach column 0 "
              "down to this cell, which is no exit: a dead end");

    // Walls on both sides keep it in its column: fair.
    const Rows shaft = {"....#....", "....#....", "....#....", "....#....", "....#....",
                        "....#....", "....#....", "....#....", "....#...."};
    // Only '#' makes a board cell, so this board is one column wide and has no diagonal to slide
    // into.
    Level walled = makeLevel(
        tmx(shaft, {"....P....", "", "", "", "", "", "", "", "....X...."}, kPieceInColumn4),
        "1101,1");
    EXPECT_EQ(linesOf(checkLevel(walled)), std::vector<std::string>{});
}

TEST_F(LevelCheckTest, ACookieBlockUnderAPieceToBringDownIsADeadEnd) {
    // Every column has an exit, so only the block at drawn row 6, y 2, stands in the way. The
    // fault names the block's cell, not the piece's.
    Level level = makeLevel(
        tmx(kFull, kExitsEverywhere, {"", "", "....x....", "", "", "", "....k...."}), "1101,1");
    std::vector<Fault> faults = checkLevel(level);
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(linesOf(faults));
    EXPECT_EQ(faults[0].x, 4);
    EXPECT_EQ(faults[0].y, 2);
}

TEST_F(LevelCheckTest, ASegmentNothingFeedsIsNamed) {
    // Column 4 stands alone and begins (61) where nothing is produced.
    const Rows title = {"###.#.###", "###.#.###", "###.#.###", "###.#.###", "###.#.###",
                        "###.#.###", "###.#.###", "###.#.###", "###.#.###"};
    // Columns 3 and 5 are off the board, so nothing can slide in from the sides; the fault names
    // the segment's top cell.
    const Rows start = {"PPP.B.PPP", "", "", "", "", "", "", "", "EEE.E.EEE"};
    std::vector<Fault> faults = checkLevel(makeLevel(tmx(title, start), "1,10"));
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(linesOf(faults));
    EXPECT_EQ(faults[0].x, 4);
    EXPECT_EQ(faults[0].y, 8);
}

TEST_F(LevelCheckTest, ObjectivesMustFitWhatTheBoardHoldsAndTheRowMustSayWhatTheMapDoes) {
    struct Case {
        const char* name;
        Rows block, ice;
        const char* target;
        const char* fault; // the end of the one fault line expected
    };
    // Each level is fair but for one thing, so that exactly one fault comes back. In the first
    // case two cookies and one block do add up to 3, leaving only the block that never goes; in
    // the colour case the default row has candies 1 to 4, so nothing brings 5.
    const Case cases[] = {
        {"cookie blocks count as cookies but never go",
         {"", "", "", "", "", "cc.k"},
         {},
         "1007,3",
         "objective 1007,3: the game counts the map's cookie blocks too, and they never "
         "go"},
        {"cookie count unlike the map",
         {"", "", "", "", "", "cc"},
         {},
         "1007,5",
         "objective 1007,5: the map has 2 cookies and cookie blocks"},
        {"ice count unlike the map",
         {},
         {"", "", "ii"},
         "1201,3",
         "objective 1201,3: the map has 2 iced candies"},
        {"more pieces to bring down than the map holds",
         kPieceInColumn4,
         {},
         "1101,2",
         "objective 1101,2: the map holds 1 and no producer brings any"},
        {"bread never counts",
         {"", "", "", "", "", "b"},
         {},
         "1021,1",
         "objective 1021,1: pieces of that type never count"},
        {"a colour no producer brings",
         {},
         {},
         "5,10",
         "objective 5,10: the map holds 0 and no producer brings that colour"},
        {"ice over a cookie never breaks",
         {"", "", "", "", "", "c"},
         {"", "", "", "", "", "i"},
         "1,10",
         "cell (0, 3): ice over no candy never breaks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines =
            linesOf(checkLevel(makeLevel(tmx(kFull, kExitsEverywhere, c.block, c.ice), c.target)));
        // A wrong count ends the whole test, later cases included, and keeps lines[0] from being
        // read when there is none.
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        const std::string& line = lines[0];
        const std::string end = c.fault;
        // The sizes are compared first because a longer ending would wrap the unsigned start
        // position and make compare() throw.
        EXPECT_TRUE(line.size() >= end.size() &&
                    line.compare(line.size() - end.size(), end.size(), end) == 0)
            << line;
    }

    // The last argument replaces the default moves, stars and colours. The scores fail at the step
    // from 300 down to 200, yet give one line for all three.
    std::vector<std::string> rows = linesOf(checkLevel(makeLevel(
        tmx(kFull, kProducers), "1,10,2",
        "<move>0</move><onestar>300</onestar><twostar>200</twostar><threestar>300</threestar>"
        "<candy>1,7</candy>")));
    const std::vector<std::string> expected = {
        "share/stage.xml: level 7: the row allows no moves",
        "share/stage.xml: level 7: the star scores 300, 200, 300 do not rise from above 0",
        "share/stage.xml: level 7: the row names candy colour 7",
        "share/stage.xml: level 7: the objectives \"1,10,2\" end with an unpaired number",
    };
    EXPECT_EQ(rows, expected);
}

TEST_F(LevelCheckTest, AMapTheGameCannotReadIsNamedWithItsError) {
    // The unfinished tag stops the parser, whose errors makeLevel() hands on in mapErrors. Only
    // the first fault is checked, so others may follow it.
    std::vector<Fault> faults = checkLevel(makeLevel("<map", "1,10"));
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].file, "share/map/7.tmx");
    EXPECT_NE(faults[0].what.find("share/map/7.tmx"), std::string::npos) << faults[0].what;
}

} // namespace
} // namespace levels::test
