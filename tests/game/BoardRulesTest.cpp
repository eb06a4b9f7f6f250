#include "Classes/passmode/rules/BoardRules.h"

#include "Classes/passmode/rules/CandyGroups.h"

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

class BoardRulesTest : public sugar::test::EngineTest {
protected:
    BoardRules rulesOf(const Rows& rows, const std::string& target = "") {
        return BoardRules(boardOf(rows), slotsForTarget(target));
    }
};

// A full board of 2s and 3s in a checkerboard, so no two neighbours match.
Rows checkerboard() {
    Rows rows;
    for (int t = 0; t < 9; ++t) {
        std::string row;
        for (int x = 0; x < 9; ++x) row += (x + t) % 2 ? '2' : '3';
        rows.push_back(row);
    }
    return rows;
}

TEST_F(BoardRulesTest, EveryPieceUnderOneHit) {
    struct Case {
        char piece, after;
        int points;
        int slotType; // the objective the hit may count for
        int counted;  // what it adds there
        int removed;  // added to the removed count
    } cases[] = {
        {'1', '_', 60, 1, 1, 1},      {'a', '_', 60, 1, 1, 1},      {'A', '1', 60, 1201, 1, 0},
        {'A', '1', 60, 1, 0, 0},      {'O', 'o', 1000, 1007, 0, 0}, {'o', '_', 1000, 1007, 1, 1},
        {'#', '_', 1000, 1009, 0, 1}, {'N', 'n', 500, 1021, 0, 0},  {'n', '_', 500, 1021, 0, 1},
        {'h', '_', 500, 1023, 0, 1},  {'q', '_', 700, 1031, 0, 1},  {'x', '_', 1000, 1101, 1, 1},
        {'k', '_', 0, 1301, 1, 1},    {'S', '_', 0, 1001, 1, 1},    {'7', '_', 0, 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.piece) + " for " + std::to_string(c.slotType));
        BoardRules rules = rulesOf({"", "", "", "", "", "", "", "", std::string(1, c.piece)},
                                   "5,9," + std::to_string(c.slotType) + ",9");
        EXPECT_EQ(rules.removeCandy(0, 0, true), c.points);
        EXPECT_EQ(rowsOf(rules.board)[8][0], c.after);
        EXPECT_EQ(rules.slots[1].collected, c.counted);
        EXPECT_EQ(rules.removedCount, c.removed);
        EXPECT_EQ(rules.score, c.points);
        EXPECT_EQ(rules.isQKLRemoved, c.piece == 'q');
    }
}

TEST_F(BoardRulesTest, NothingHappensToEmptyOffBoardOrFallingCells) {
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "", "_1"}, "1,5");
    rules.moving[1][0] = true;
    for (int x : {0, 1, -1, 9}) EXPECT_EQ(rules.removeCandy(x, 0, true), 0) << x;
    EXPECT_TRUE(rules.events.empty());
    EXPECT_EQ(rules.slots[0].collected, 0);
}

TEST_F(BoardRulesTest, GroupPointsAndSpecialAtEachSize) {
    struct Case {
        int n, points, special;
    } cases[] = {{2, 120, 0},     {4, 480, 0},     {5, 750, 1001},   {7, 1470, 1001},
                 {8, 1920, 1002}, {9, 2430, 1002}, {10, 3000, 1003}, {14, 5880, 1003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Rows rows = checkerboard();
        // The group snakes along the bottom row and back along the row above.
        for (int i = 0; i < c.n; ++i) rows[i < 9 ? 8 : 7][i < 9 ? i : 17 - i] = '1';
        BoardRules rules = rulesOf(rows);
        BoardRules::TapResult tap = rules.popGroup(0, 0);
        EXPECT_TRUE(tap.popped);
        EXPECT_EQ(tap.group.size(), static_cast<size_t>(c.n));
        EXPECT_EQ(tap.points, c.points);
        EXPECT_EQ(rules.score, c.points); // members are hit without a score of their own
        EXPECT_EQ(tap.special, c.special);
        auto piece = rules.board.pieceAt(0, 0);
        EXPECT_EQ(piece ? piece->type : 0, c.special);
        EXPECT_EQ(rules.removedCount, c.n);
    }
}

TEST_F(BoardRulesTest, LoneCandyOrNoCandyChangesNothing) {
    Rows rows = checkerboard();
    rows[8][4] = 'S';
    rows[8][5] = 'o';
    for (int x : {0, 4, 5}) {
        BoardRules rules = rulesOf(rows);
        EXPECT_FALSE(rules.popGroup(x, 0).popped);
        EXPECT_EQ(rowsOf(rules.board), rows);
        EXPECT_EQ(rules.score, 0);
        // Only a lone candy gets the error sound.
        EXPECT_EQ(test::soundPlayed(rules, "sounds/swap_error.wav"), x == 0);
    }
}

TEST_F(BoardRulesTest, GroupHitsTheObstaclesAroundItOnce) {
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "OOnx#", "1112q"}, "1007,2");
    BoardRules::TapResult tap = rules.popGroup(0, 0);
    EXPECT_TRUE(tap.popped);
    EXPECT_FALSE(tap.firedSpecial);
    // Cookies and bread lose a layer or go, the chocolate beside the 2 is not touched, the
    // block and the piece to bring down are never hit by a group.
    EXPECT_EQ(rowsOf(rules.board)[7].substr(0, 5), "oo_x#");
    EXPECT_EQ(rowsOf(rules.board)[8].substr(0, 5), "___2q");
    EXPECT_EQ(rules.slots[0].collected, 0);
    EXPECT_EQ(rules.score, 270);
}

TEST_F(BoardRulesTest, IcedTappedCandyKeepsItsCellSoNoSpecial) {
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "", "A1111"}, "1201,1");
    BoardRules::TapResult tap = rules.popGroup(0, 0);
    EXPECT_EQ(tap.group.size(), 5u);
    EXPECT_EQ(tap.special, 0);
    EXPECT_EQ(rowsOf(rules.board)[8].substr(0, 5), "1____");
    EXPECT_EQ(rules.slots[0].collected, 1);
}

TEST_F(BoardRulesTest, BombBesideAGroupClearsItsRowAndColumn) {
    Rows rows = checkerboard();
    for (int x = 0; x < 6; ++x) rows[8][x] = '1'; // a group of 6 along the bottom
    rows[5][2] = 'Z';                             // not touching it
    rows[7][5] = 'Z';                             // above its last member
    rows[7][6] = 'Z';                             // beside that bomb, off the group
    BoardRules rules = rulesOf(rows);
    BoardRules::TapResult tap = rules.popGroup(0, 0);
    EXPECT_TRUE(tap.firedSpecial);
    Rows after = rowsOf(rules.board);
    // The bomb over (5, 0) fires: column 5 and row 1; on row 1 it reaches the bomb at (6, 1),
    // which clears column 6 too. The bomb at (2, 3) is untouched by row 1 and column 5.
    for (int t = 0; t < 9; ++t) {
        EXPECT_EQ(after[t][5], '_') << t;
        EXPECT_EQ(after[t][6], '_') << t;
    }
    EXPECT_EQ(after[7], "_________");
    EXPECT_EQ(after[5][2], 'Z');
    EXPECT_EQ(after[8].substr(7), rows[8].substr(7));
    EXPECT_EQ(rules.board.pieceAt(0, 0)->type, Candy::POWER_S);
}

TEST_F(BoardRulesTest, ColumnSpecialsChainDownOneColumn) {
    Rows rows = checkerboard();
    rows[3][3] = 'S'; // (3, 5)
    rows[8][3] = 'S'; // (3, 0)
    BoardRules rules = rulesOf(rows);
    rules.popS(3, 5);
    for (int t = 0; t < 9; ++t) EXPECT_EQ(rowsOf(rules.board)[t][3], '_');
    // Own points of both specials and 60 for each of the seven candies; the second fires from
    // its own cell while the first's sweep is halfway.
    EXPECT_EQ(rules.score, 2000 + 7 * 60);
    auto pops = eventsOf(rules, PlayEvent::ScorePop);
    ASSERT_FALSE(pops.empty());
    EXPECT_EQ(pops.back().points, 1000);
    EXPECT_EQ(eventsOf(rules, PlayEvent::Line).size(), 2u);
}

TEST_F(BoardRulesTest, CrossClearsRowColumnAndBothDiagonals) {
    struct Case {
        int x, y;
        Rows cleared; // '_' where the cross reaches
    } cases[] = {
        {5,
         6,
         {"___X_X_X_", "____XXX__", "XXXXXXXXX", "____XXX__", "___X_X_X_", "__X__X__X", "_X___X___",
          "X____X___", "_____X___"}},
        {0,
         0,
         {"X_______X", "X______X_", "X_____X__", "X____X___", "X___X____", "X__X_____", "X_X______",
          "XX_______", "XXXXXXXXX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        Rows rows = checkerboard();
        rows[8 - c.y][c.x] = 'W';
        BoardRules rules = rulesOf(rows);
        rules.popCS(c.x, c.y);
        Rows after = rowsOf(rules.board);
        for (int t = 0; t < 9; ++t)
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(after[t][x] == '_', c.cleared[t][x] == 'X') << x << "," << 8 - t;
        EXPECT_EQ(eventsOf(rules, PlayEvent::Line).size(), 4u);
    }
}

TEST_F(BoardRulesTest, BombBlastInBonusTimeIsTheSquareAround) {
    struct Case {
        int x, y, cells;
    } cases[] = {{0, 0, 4}, {8, 8, 4}, {0, 4, 6}, {4, 8, 6}, {4, 4, 9}};
    for (const Case& c : cases) {
        Rows rows = checkerboard();
        rows[8 - c.y][c.x] = 'Z';
        BoardRules rules = rulesOf(rows);
        rules.popBZ(c.x, c.y);
        EXPECT_EQ(rules.removedCount, c.cells) << c.x << "," << c.y;
        EXPECT_EQ(rules.score, (c.cells - 1) * 60 + 1500);
    }
}

TEST_F(BoardRulesTest, ChainedBombIsRowAndColumnNotASquare) {
    Rows rows = checkerboard();
    rows[8][4] = 'S'; // (4, 0)
    rows[4][4] = 'Z'; // (4, 4), reached by the column
    BoardRules rules = rulesOf(rows);
    rules.popS(4, 0);
    Rows after = rowsOf(rules.board);
    EXPECT_EQ(after[4], "_________");
    EXPECT_EQ(after[3][3], rows[3][3]); // a square would have taken (3, 5)
    EXPECT_EQ(rules.removedCount, 9 + 8);
}

TEST_F(BoardRulesTest, EffectsPassBlocksAndLeaveWhatTheyCannotDestroy) {
    Rows rows = checkerboard();
    rows[8][2] = 'S';
    rows[5][2] = '#';
    rows[3][2] = 'x';
    rows[1][2] = 'O';
    rows[0][2] = 'k';
    BoardRules rules = rulesOf(rows);
    rules.popS(2, 0);
    std::string column;
    for (const std::string& r : rowsOf(rules.board)) column += r[2];
    EXPECT_EQ(column, "ko_x_#___");
}

TEST_F(BoardRulesTest, FallingSpecialsAreNotSetOff) {
    Rows rows = checkerboard();
    rows[8][1] = 'S';
    rows[4][1] = 'S';
    rows[2][1] = 'Z';
    BoardRules rules = rulesOf(rows);
    rules.moving[1][4] = true;
    rules.moving[1][6] = true;
    rules.popS(1, 0);
    std::string column;
    for (const std::string& r : rowsOf(rules.board)) column += r[1];
    EXPECT_EQ(column, "__Z_S____");
    rules.popS(1, 4); // its own fall keeps it too
    EXPECT_EQ(rules.board.pieceAt(1, 4)->type, Candy::POWER_S);
}

TEST_F(BoardRulesTest, ChocolateGrowsOntoOnePlainCandyAtMost) {
    struct Case {
        Rows rows;
        Rows after;
    } cases[] = {
        // Up first, then right, down, left.
        {{"", "", "", "", "", "", "1", "q2", "3"}, {"", "", "", "", "", "", "q", "q2", "3"}},
        {{"", "", "", "", "", "", "a", "q2", "3"}, {"", "", "", "", "", "", "a", "qq", "3"}},
        // Iced and asleep candies and obstacles are passed over; then the next chocolate.
        {{"", "", "", "", "", "", "a", "Aqo", "_b_q1"},
         {"", "", "", "", "", "", "a", "Aqo", "_b_qq"}},
        {{"", "", "", "", "", "", "", "AqS", "_b"}, {"", "", "", "", "", "", "", "AqS", "_b"}},
    };
    for (const Case& c : cases) {
        BoardRules rules = rulesOf(c.rows);
        bool grew = rules.addQKL();
        EXPECT_EQ(rowsOf(rules.board), rowsOf(boardOf(c.after)));
        EXPECT_EQ(grew, c.rows != c.after);
    }
}

TEST_F(BoardRulesTest, TapEventsComeInPlayOrder) {
    // The events of a tap: members first, then the group's score, the special, the hits.
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "O", "11111"});
    rules.popGroup(4, 0);
    std::vector<PlayEvent::Kind> kinds;
    for (const auto& e : rules.events)
        if (e.kind != PlayEvent::Particle) kinds.push_back(e.kind);
    using K = PlayEvent::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::Removed, K::Removed, K::Removed, K::Removed, K::Removed,
                                     K::ScorePop, K::Added, K::Changed, K::Sound}));
    EXPECT_EQ(full(rowsOf(rules.board))[8].substr(0, 5), "____S");
}

TEST_F(BoardRulesTest, PowerupsOnEachKindOfPiece) {
    struct Case {
        int prop;
        char piece;
        bool applied;
        char after;
    } cases[] = {
        // 'A' and 'C' are iced, 'c' asleep: the specials' powerups leave them alone.
        {1, '1', true, '_'},  {1, 'A', true, '1'},  {1, 'O', true, 'o'},  {1, 'S', true, '_'},
        {1, 'q', true, '_'},  {1, '#', false, '#'}, {1, 'x', false, 'x'}, {1, 'k', false, 'k'},
        {2, '3', true, 'S'},  {3, '3', true, 'Z'},  {4, '3', true, 'W'},  {2, 'c', false, 'c'},
        {3, 'C', false, 'C'}, {4, 'o', false, 'o'}, {2, 'S', false, 'S'}, {0, '3', false, '3'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.prop) + " on " + c.piece);
        BoardRules rules = rulesOf({"", "", "", "", "", "", "", "", std::string(1, c.piece)});
        EXPECT_EQ(rules.applyPowerup(c.prop, 0, 0), c.applied);
        EXPECT_EQ(rowsOf(rules.board)[8][0], c.after);
        EXPECT_EQ(rules.score, 0); // no points pop for a powerup
    }
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "", "1"});
    rules.moving[0][0] = true;
    EXPECT_FALSE(rules.applyPowerup(1, 0, 0));
    EXPECT_FALSE(rules.applyPowerup(2, 1, 0)); // off the board
}

TEST_F(BoardRulesTest, BonusFiresEverySpecialOnceInScanOrder) {
    Rows rows = checkerboard();
    rows[8][0] = 'Z'; // (0, 0): a 3 x 3 blast, which takes the column special at (1, 1)
    rows[7][1] = 'S';
    rows[7][6] = 'S'; // (6, 1): its column reaches the bomb at (6, 5), a row-and-column there
    rows[3][6] = 'Z';
    BoardRules rules = rulesOf(rows);
    EXPECT_TRUE(rules.hasPowerCandy());
    // The first bomb and the column special at (6, 1) fire from the scan; the others from
    // their chains.
    EXPECT_EQ(rules.popAllPower(), 2);
    EXPECT_FALSE(rules.hasPowerCandy());
    Rows after = rowsOf(rules.board);
    EXPECT_EQ(after[3], "_________");                             // row 5 from the chained bomb
    for (int t = 0; t < 9; ++t) EXPECT_EQ(after[t][1], '_') << t; // column 1 from (1, 1)
    EXPECT_EQ(after[8][3], rows[8][3]); // (3, 0) is beyond the blast and every line
    EXPECT_EQ(rules.popAllPower(), 0);
}

TEST_F(BoardRulesTest, AwardPicksDistinctPiecesUpToTheMovesLeft) {
    sugar::seedRandom(9);
    BoardRules rules = rulesOf({"", "", "", "", "", "", "", "1o", "2_#"});
    std::vector<int> picked = rules.pickAwardCells(3);
    ASSERT_EQ(picked.size(), 3u);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(std::unique(picked.begin(), picked.end()), picked.end());
    for (int code : picked) {
        Cell at = Cell::fromBoardCode(code);
        EXPECT_TRUE(rules.board.pieceAt(at.x, at.y)) << code;
    }
    EXPECT_EQ(rules.pickAwardCells(9).size(), 4u); // only four pieces
    EXPECT_TRUE(rules.pickAwardCells(0).empty());
}

} // namespace
} // namespace passmode
