// The classic board: groups, removal and falling, closing columns, the fill and the move search.
#include "ClassicFixture.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Rows = std::vector<std::string>;

// Takes the group at (x, y) off the board the way a tap does, and drops its sprites.
int tap(int x, int y) {
    // Taking the group only marks its cells as removed and hands the gems over. The cells are
    // freed by the next stepBoard, so a test can look at the board in between. The result is 0
    // when the gem had no equal neighbour.
    auto removed = takeConnectedGems(x, y);
    for (auto& gem : removed)
        if (gem.sprite) gem.sprite->removeFromParent();
    return static_cast<int>(removed.size());
}

// The search goes deep before it goes wide. From index 0 it steps right to 1, finds nothing
// further right, goes up to 11 and from there left to 10. A search by distance would list 10
// before 11.
TEST_F(ClassicTest, FloodFillFollowsRightLeftUpDownFromTheTappedGem) {
    setBoard({"00........", //
              "00.1......"});
    std::vector<int> list;
    findConnectedGems(list, 0, 0);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 11, 10}));
}

// Bounds must be checked on column and row, not on the index: (10, 0) would come out as index 10,
// which is the gem at (0, 1), and (0, 10) as index 100, past the last cell.
TEST_F(ClassicTest, GroupSizes) {
    setBoard({"2.........", //
              "10.4......", //
              "01.44....3"});
    tap(3, 0); // (3,0), (4,0), (3,1) now wait for removal
    struct Case {
        int x, y, size;
        const char* what;
    } cases[] = {
        {0, 0, 1, "diagonal neighbours do not connect"},
        {1, 1, 1, "diagonal neighbours do not connect (other colour)"},
        {0, 2, 1, "a lone gem"},
        {2, 0, 0, "an empty cell"},
        {3, 0, 0, "a tapped cell"},
        {9, 0, 1, "the right edge does not wrap to the next row"},
        {-1, 0, 0, "left of the board"},
        {10, 0, 0, "right of the board"},
        {0, 10, 0, "above the board"},
    };
    for (const auto& c : cases) EXPECT_EQ(markConnectedGems(c.x, c.y), c.size) << c.what;
}

// A group needs two gems. For a single one nothing is marked, so the column keeps its count and
// its rows.
TEST_F(ClassicTest, TapOnALoneGemChangesNothing) {
    setBoard({"01", "10"});
    const Rows before = boardRows();
    EXPECT_TRUE(takeConnectedGems(0, 0).empty());
    EXPECT_EQ(boardRows(), before);
    EXPECT_EQ(gNumGemsInColumn()[0], 2);
}

// Follows column 0 through one removal. The count of resting gems drops to 0 in the first step,
// because the freed cell lies at the bottom and all three gems above it start to fall together.
TEST_F(ClassicTest, GemsAboveARemovedGemFallWithWeightAndKeepTheirOrder) {
    setBoard({"4.........", //
              "3.........", //
              "2.........", //
              "11........"});
    RecordingListener listener;
    ASSERT_EQ(tap(0, 0), 2);
    EXPECT_EQ(boardRows(), (Rows{"4.........", "3.........", "2.........", "xx........"}));
    EXPECT_EQ(gNumGemsInColumn()[0], 4) << "a tapped gem counts until the removal step";

    stepBoard(listener); // frees the tapped cells: everything above lets go at once
    EXPECT_EQ(getFallingColumnCount(0), 3);
    EXPECT_EQ(gNumGemsInColumn()[0], 0);
    EXPECT_EQ(markConnectedGems(0, 1), 0) << "a falling gem has no group";
    expectColumnsConsistent();

    for (int frame = 2; frame <= 5; ++frame) stepBoard(listener);
    EXPECT_EQ(getFallingColumnCount(0), 3) << "a gem falls one row in six frames";
    stepBoard(listener);
    EXPECT_EQ(getFallingColumnCount(0), 2) << "the bottom gem lands first";
    // The remaining two land in the seventh frame, one frame after the bottom gem, and keep their
    // order.
    stepBoard(listener);
    EXPECT_EQ(getFallingColumnCount(0), 0);
    EXPECT_EQ(boardRows(), (Rows{"4.........", "3.........", "2........."}));
    // The comparison is exact, so landing has to set the sprite onto its row and not leave it
    // wherever the last movement ended.
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(gBoardSprites()[boardIndex(0, y)]->getPosition().y, y * kGemSize);
    expectColumnsConsistent();
}

TEST_F(ClassicTest, EmptiedColumnsCloseInTheFrameAfterTheTap) {
    struct Case {
        const char* what;
        Rows board;
        int tapX;
        Rows after;
        int width;
    } cases[] = {
        {"column 3 of 10", {"0104101010", "1014010101"}, 3, {"010101010.", "101010101."}, 9},
        {"two columns with one tap",
         {"0104410101", "1014401010"},
         3,
         {"01010101..", "10101010.."},
         8},
        {"the rightmost column", {"0101010104", "1010101014"}, 9, {"010101010.", "101010101."}, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setBoard(c.board);
        // The checkerboard left by a case has no move, so the listener can end the stage. An ended
        // stage does not step, and the next case would stand still without this reset.
        gIsGameOver() = false;
        RecordingListener listener;
        ASSERT_GE(tap(c.tapX, 0), 2);
        stepBoard(listener);
        EXPECT_EQ(boardRows(), c.after);
        EXPECT_EQ(gCurrentWidth(), c.width);
        // Sprites must sit in their new columns in this same frame. In the first case the gems of
        // column 4 end at x = 3 * kGemSize.
        for (int x = 0; x < c.width; ++x)
            for (int y = 0; y < 2; ++y)
                EXPECT_EQ(gBoardSprites()[boardIndex(x, y)]->getPosition(),
                          sugar::Vec2(x * kGemSize, y * kGemSize));
        expectColumnsConsistent();
    }
}

// The falling list of a column has to shift together with its resting cells. Otherwise the 3 would
// come down in the column it left.
TEST_F(ClassicTest, FallingGemsMoveWithTheirColumnWhenItCloses) {
    // Column 1 empties while column 2's top gem is still falling.
    setBoard({"..3.......", //
              ".44.......", //
              "0420......"});
    RecordingListener listener;
    ASSERT_EQ(tap(1, 0), 3); // (1,0), (1,1), (2,1)
    stepBoard(listener);
    // setBoard starts at the full width, but columns 4 to 9 are empty and close together with
    // column 1. The columns left are 0, 2 and 3.
    EXPECT_EQ(gCurrentWidth(), 3);
    EXPECT_EQ(getFallingColumnCount(1), 1) << "column 2's falling gem moved to column 1";
    stepUntilSettled(listener);
    EXPECT_EQ(boardRows(), (Rows{".3........", "020......."}));
    expectColumnsConsistent();
}

TEST_F(ClassicTest, StageEndsOnlyOnceEveryGemHasLanded) {
    setBoard({"1.........", //
              "0.........", //
              "02........"});
    RecordingListener listener;
    ASSERT_EQ(tap(0, 0), 2);
    int frames = 0;
    while (listener.noMove == 0 && frames < 100) {
        // The tapped cells are freed inside the first step, so nothing is falling before it and
        // that frame is let through by its number. From then on a step may only run while a gem
        // was still in the air.
        const bool wasFalling = frames == 0 || getFallingColumnCount(0) > 0;
        stepBoard(listener);
        ++frames;
        EXPECT_TRUE(wasFalling) << "no stage end before the last gem has landed";
        // A settled board without a move must not outlast the frame that produced it. With the
        // check above, this pins the report to the very frame of the last landing.
        if (listener.noMove == 0) {
            EXPECT_FALSE(isBoardSettled() && !findMove());
        }
    }
    EXPECT_EQ(listener.noMove, 1);
    EXPECT_EQ(boardRows(), (Rows{"12........"}));
    stepBoard(listener);
    EXPECT_EQ(listener.noMove, 1) << "an ended stage does not step";
}

// The 1 and the 2 each fall one row and arrive together. The listener is told once per frame, not
// once per gem.
TEST_F(ClassicTest, TwoLandingsInOneFrameReportOnce) {
    setBoard({"12........", //
              "00........"});
    RecordingListener listener;
    ASSERT_EQ(tap(0, 0), 2);
    stepUntilSettled(listener);
    EXPECT_EQ(boardRows(), (Rows{"12........"}));
    EXPECT_EQ(listener.landingFrames, 1);
}

// Clearing gInitedBoardSprite turns the filling on. Drops come in frames 9 and 17, eight apart,
// and the fixed seed makes the colours repeatable.
TEST_F(ClassicTest, FillDropsAGemIntoEveryColumnEveryEightFrames) {
    sugar::seedRandom(7);
    gInitedBoardSprite() = false;
    RecordingListener listener;
    for (int frame = 1; frame <= 8; ++frame) stepBoard(listener);
    for (int x = 0; x < kBoardWidth; ++x) EXPECT_EQ(getFallingColumnCount(x), 0);
    stepBoard(listener);
    for (int x = 0; x < kBoardWidth; ++x) {
        ASSERT_EQ(getFallingColumnCount(x), 1);
        const Gem& gem = *gFallingGems()[x][0];
        EXPECT_EQ(gem.xPos, x);
        EXPECT_TRUE(gem.gemType >= 0 && gem.gemType < kNumGemColours);
        EXPECT_EQ(gem.sprite->getParent(), gGameLayer().get());
        EXPECT_EQ(gem.sprite->getFrameName(), gemFrameName(gem.gemType));
    }
    for (int frame = 10; frame <= 16; ++frame) stepBoard(listener);
    EXPECT_EQ(getFallingColumnCount(0), 1);
    stepBoard(listener);
    EXPECT_EQ(getFallingColumnCount(0), 2) << "the second gem comes in frame 17";

    stepUntilSettled(listener);
    EXPECT_EQ(listener.filled, 1);
    EXPECT_TRUE(gInitedBoardSprite());
    for (int x = 0; x < kBoardWidth; ++x) EXPECT_EQ(gNumGemsInColumn()[x], kBoardHeight);
    // One child for each cell shows that the fill neither lost a sprite nor left a spare one on
    // the layer.
    EXPECT_EQ(gGameLayer()->getChildrenCount(), static_cast<size_t>(kNumTotalGems));
    expectColumnsConsistent();
}

// Taps into a board that is still filling. With a drop every eight frames from frame 9, each
// column has had about seven drops after 60 frames, so some have landed and more are due.
TEST_F(ClassicTest, FillTopsUpColumnsThinnedByATap) {
    sugar::seedRandom(3);
    gInitedBoardSprite() = false;
    RecordingListener listener;
    for (int frame = 0; frame < 60; ++frame) stepBoard(listener);
    // The first group among the gems that have landed.
    int tx = -1, ty = -1;
    // Falling gems have no group, so the scan finds only resting ones. tx stays -1 if there is no
    // pair, which the assertion below catches.
    for (int i = 0; i < kNumTotalGems && tx < 0; ++i)
        if (markConnectedGems(i % kBoardWidth, i / kBoardWidth) >= 2)
            tx = i % kBoardWidth, ty = i / kBoardWidth;
    ASSERT_GE(tx, 0);
    std::vector<int> group;
    // The columns are noted before the tap, since the cells are only marks afterwards.
    findConnectedGems(group, tx, ty);
    std::set<int> columns;
    for (int index : group) columns.insert(index % kBoardWidth);
    tap(tx, ty);
    stepBoard(listener);
    // Resting and falling gems are added up so that a gem already in the air is not mistaken for a
    // refill when it lands. A larger count at the end then means a new drop. Full height is asked
    // of column 0 only; the others just must not exceed it.
    std::vector<int> afterTap(kBoardWidth);
    for (int x = 0; x < kBoardWidth; ++x)
        afterTap[x] = gNumGemsInColumn()[x] + getFallingColumnCount(x);

    stepUntilSettled(listener);
    EXPECT_EQ(listener.filled, 1);
    EXPECT_EQ(gNumGemsInColumn()[0], kBoardHeight);
    for (int x : columns) EXPECT_GT(gNumGemsInColumn()[x], afterTap[x]) << "column " << x;
    for (int x = 0; x < kBoardWidth; ++x) EXPECT_LE(gNumGemsInColumn()[x], kBoardHeight);
    expectColumnsConsistent();
}

TEST_F(ClassicTest, MoveSearch) {
    struct Case {
        const char* what;
        Rows board;
        bool move;
    } cases[] = {
        {"an empty board", {}, false},
        {"a pair in a row", {"0110"}, true},
        {"a pair in a column", {"3.", "3."}, true},
        {"diagonals only", {"01", "10"}, false},
        {"no wrap from the right edge to the next row", {"3.........", ".........3"}, false},
        {"a pair in the top row",
         {"0.........", "1.........", "2.........", "3.........", "4.........", "0.........",
          "1.........", "2.........", "3.........", "44........"},
         true},
    };
    // The answers alternate between cases, so restoring a board must also mark it as changed, or
    // findMove would repeat its previous result.
    for (const auto& c : cases) {
        setBoard(c.board);
        EXPECT_EQ(findMove(), c.move) << c.what;
    }
}

// findMove keeps its last answer until gBoardChangedSinceEvaluation is raised. Code that writes to
// gBoard directly has to raise it, or a new pair such as 00 here stays unseen.
TEST_F(ClassicTest, MoveSearchIsSkippedWhileTheBoardIsUnchanged) {
    setBoard({"01"});
    EXPECT_FALSE(findMove());
    gBoard()[boardIndex(1, 0)] = 0; // a change nobody reported
    EXPECT_FALSE(findMove());
    gBoardChangedSinceEvaluation() = true;
    EXPECT_TRUE(findMove());
}

// Within a row the order is left to right, and empty cells are left out: index 10 from the upper
// row, then 0, 1 and 3.
TEST_F(ClassicTest, LeftGemsAreListedFromTheTopRowDown) {
    setBoard({"3.........", //
              "01.2......"});
    EXPECT_EQ(collectLeftGems(), (std::vector<int>{10, 0, 1, 3}));
}

// Left and bottom edges belong to the board, right and top edges do not. At full scale a cell is
// 32 points, so (40, 100) gives 40 / 32 and (100 - 55) / 32, both cut down to 1.
TEST(ClassicTouch, CellUnderATouch) {
    const sugar::Vec2 origin(0, 55);
    const float shrunk = boardScaleForScreenHeight(480);
    struct Case {
        float scale, x, y;
        bool hit;
        int column, row;
    } cases[] = {
        {1, 0, 55, true, 0, 0},
        {1, 319.9f, 374.9f, true, 9, 9},
        {1, 320, 60, false, 0, 0},
        {1, 10, 54.9f, false, 0, 0},
        {1, 40, 100, true, 1, 1},
        // Shrunk boards stay centred: 2.5 points of margin each side, cells of 31.5.
        {shrunk, 2.5f, 55, true, 0, 0},
        {shrunk, 2.4f, 55, false, 0, 0},
        {shrunk, 2.5f + 31.5f * 9 + 1, 55 + 31.5f * 9 + 1, true, 9, 9},
        {shrunk, 2.5f + 315, 55, false, 0, 0},
    };
    for (const auto& c : cases) {
        int column = -1, row = -1;
        EXPECT_EQ(cellForTouch({c.x, c.y}, origin, 320, c.scale, column, row), c.hit)
            << c.x << "," << c.y << " at scale " << c.scale;
        // The cell is compared only on a hit; nothing is asked of the two outputs after a miss.
        if (c.hit) {
            EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row));
        }
    }
}

// 0.984375 is 315 / 320: a screen five points below 485 takes five points off the 320 point board.
// Taller screens never enlarge it.
TEST(ClassicTouch, ShortScreensShrinkTheBoard) {
    EXPECT_FLOAT_EQ(boardScaleForScreenHeight(480), 0.984375f);
    EXPECT_FLOAT_EQ(boardScaleForScreenHeight(485), 1.0f);
    EXPECT_FLOAT_EQ(boardScaleForScreenHeight(568), 1.0f);
}

} // namespace
