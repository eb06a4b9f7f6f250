#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/LevelCatalogue.h"

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxMap.h"
#include "engine/tilemap/TmxParser.h"
#include "tests/engine/EngineTest.h"

#include <map>

using passmode::LevelBoard;

namespace {

using Piece = LevelBoard::Piece;

// Maps drawn as nine rows of text, top row first. Title: '#' a board cell. Start: 'P' producer,
// 'E' end, 'X' exit, 'B' begin. Block: 'q' chocolate, 'c' cookie, 'C' two-layer cookie, 'K'
// cookie block, 'x' piece to bring down, 'k' cake, 'b' bread, '?' an id with no piece. Candy:
// '1'..'6' a candy of that colour, 'a'..'f' an asleep one, 'z' a tile without properties.
// Ice: 'i' ice, 'n' the tile that does nothing.
const std::map<char, uint32_t> kIds = {
    {'#', 1},  {'P', 58}, {'E', 59}, {'X', 60}, {'B', 61}, {'q', 4},  {'c', 5},  {'C', 6},
    {'K', 7},  {'x', 9},  {'k', 11}, {'b', 13}, {'?', 8},  {'1', 17}, {'2', 18}, {'3', 19},
    {'4', 20}, {'5', 21}, {'6', 22}, {'a', 25}, {'b', 26}, {'z', 40}, {'i', 3},  {'n', 4},
};

class LevelBoardTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sugar::seedRandom(7);
        map.width = map.height = 9;
        map.tileWidth = map.tileHeight = 35;
        sugar::TmxTileset set;
        set.firstGid = 1;
        set.tileCount = 64;
        for (int c = 1; c <= 6; ++c) {
            set.tileProperties[15 + c]["color"] = sugar::Value(c);
            set.tileProperties[23 + c]["sleep"] = sugar::Value(c);
        }
        map.tilesets.push_back(set);
    }

    void layer(const std::string& name, const std::vector<std::string>& rows) {
        sugar::TmxLayer l;
        l.name = name;
        l.width = l.height = 9;
        l.gids.assign(81, 0);
        for (int t = 0; t < 9 && t < static_cast<int>(rows.size()); ++t)
            for (int x = 0; x < 9 && x < static_cast<int>(rows[t].size()); ++x) {
                char ch = rows[t][x];
                if (ch == '.') continue;
                // '4' is a colour on the candy layer and chocolate's id elsewhere.
                uint32_t id = name == "block" && ch == 'b' ? 13 : kIds.at(ch);
                if (name == "candy" && ch == 'b') id = 26;
                l.gids[t * 9 + x] = id;
            }
        map.layers.push_back(l);
    }
    // The whole 9 x 9 board with a producer on top and an end at the bottom of each column.
    void fullBoard() {
        layer("title", std::vector<std::string>(9, "#########"));
        std::vector<std::string> start(9, ".........");
        start[0] = "PPPPPPPPP";
        start[8] = "EEEEEEEEE";
        layer("start", start);
    }

    sugar::TmxMap map;
    LevelBoard board;
    const std::vector<int> colours = {1, 2, 3, 4};
};

int borderAt(const LevelBoard& b, int c, int r) {
    for (const auto& border : b.borders)
        if (border.c == c && border.r == r) return border.code;
    return 0;
}

uint32_t editAt(const LevelBoard& b, const std::string& layer, int x, int t, bool* found) {
    *found = false;
    for (const auto& e : b.tileEdits)
        if (e.layer == layer && e.column == x && e.tileRow == t) {
            *found = true;
            return e.gid;
        }
    return 0;
}

} // namespace

TEST_F(LevelBoardTest, AFullBoardIsACheckerboardInsideOneBorder) {
    fullBoard();
    ASSERT_TRUE(board.build(map, colours));
    EXPECT_EQ(board.borders.size(), 100u); // every corner touches a cell
    EXPECT_EQ(borderAt(board, 0, 0), 2);   // only cell (0, 0) above right of it
    EXPECT_EQ(borderAt(board, 9, 9), 4);
    EXPECT_EQ(borderAt(board, 9, 0), 1);
    EXPECT_EQ(borderAt(board, 0, 9), 8);
    EXPECT_EQ(borderAt(board, 4, 0), 3);
    EXPECT_EQ(borderAt(board, 5, 5), 15);
    bool found;
    EXPECT_EQ(editAt(board, "title", 0, 0, &found), 1u);
    EXPECT_EQ(editAt(board, "title", 1, 0, &found), 2u);
    EXPECT_EQ(editAt(board, "title", 1, 1, &found), 1u);
    EXPECT_EQ(editAt(board, "title", 8, 3, &found), 2u);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            ASSERT_TRUE(board.pieceAt(x, y));
            EXPECT_GE(board.pieceAt(x, y)->type, 1);
            EXPECT_LE(board.pieceAt(x, y)->type, 4);
        }
}

TEST_F(LevelBoardTest, StartTilesGiveEachColumnItsRefillCells) {
    layer("title", std::vector<std::string>(9, ".#######."));
    layer("start", {".P.PBPPP.", "..P......", ".........", "....P....", ".........", ".........",
                    "...E.....", ".........", ".EXXEEEE."});
    ASSERT_TRUE(board.build(map, colours));
    EXPECT_EQ(board.cellKind[1][8], LevelBoard::kProducer);
    EXPECT_EQ(board.cellKind[2][7], LevelBoard::kProducer);
    EXPECT_EQ(board.cellKind[4][8], LevelBoard::kBegin);
    EXPECT_EQ(board.cellKind[3][2], LevelBoard::kEnd);
    EXPECT_EQ(board.cellKind[2][0], LevelBoard::kExit);
    EXPECT_EQ(board.cellKind[5][5], LevelBoard::kPlain);
    EXPECT_EQ(board.columnStart[2], (LevelBoard::Cell{2, 7}));
    EXPECT_EQ(board.columnStart[4], (LevelBoard::Cell{4, 5})); // the begin tile is no producer
    EXPECT_EQ(board.columnEnd[3], (LevelBoard::Cell{3, 0}));   // the lowest one, read last
    EXPECT_EQ(board.columnEnd[0], (LevelBoard::Cell{0, 0}));   // none
    ASSERT_EQ(board.exitArrows.size(), 2u);
    EXPECT_EQ(board.exitArrows[0], (LevelBoard::Cell{2, 0}));
    EXPECT_EQ(board.firstColumn, 1);
    EXPECT_EQ(board.endColumn, 7);
    EXPECT_FLOAT_EQ(board.centringShift(315), 0);
}

TEST_F(LevelBoardTest, UsedColumnsAreCentred) {
    struct Case {
        std::string startTop;
        float shift;
    };
    const Case cases[] = {
        {".PPPPPPP.", 0}, {"PPPPPPP..", 17.5f}, {"..PPPPPPP", -17.5f},
        {"....P....", 0}, {".........", 0}, // nothing used
    };
    for (const Case& c : cases) {
        map.layers.clear();
        layer("title", std::vector<std::string>(9, "#########"));
        layer("start", {c.startTop});
        ASSERT_TRUE(board.build(map, colours));
        EXPECT_FLOAT_EQ(board.centringShift(315), c.shift) << c.startTop;
    }
}

TEST_F(LevelBoardTest, PiecesFromTheMap) {
    fullBoard();
    map.layers[0].gids[0] = 0; // tile (0, 0) is not on the board
    layer("block", {"c.C.K.x.k", "b.q?.....", ".........", ".........", ".........", ".........",
                    ".........", ".........", "........."});
    layer("candy", {"12.......", "3a...z...", "........."});
    layer("ice", {".........", "..i....in", "........i"});
    ASSERT_TRUE(board.build(map, colours));
    // Off the board: nothing, though both tiles are gone.
    EXPECT_FALSE(board.pieceAt(0, 8));
    bool found;
    editAt(board, "block", 0, 0, &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(board.pieceAt(2, 8), (Piece{1008, 0}));
    EXPECT_EQ(board.pieceAt(4, 8), (Piece{1009, 0}));
    EXPECT_EQ(board.pieceAt(6, 8), (Piece{1101, 0}));
    EXPECT_EQ(board.pieceAt(8, 8), (Piece{1301, 0}));
    EXPECT_EQ(board.pieceAt(0, 7), (Piece{1021, 0})); // the block wins over the candy tile...
    editAt(board, "candy", 0, 1, &found);
    EXPECT_TRUE(found); // ...whose tile still goes
    EXPECT_EQ(board.pieceAt(2, 7), (Piece{1031, 0}));
    EXPECT_EQ(board.pieceAt(1, 8), (Piece{2, 0}));
    EXPECT_EQ(board.pieceAt(1, 7), (Piece{1, 1})); // asleep
    editAt(board, "block", 3, 1, &found);
    EXPECT_FALSE(found);               // an id with no piece stays drawn
    EXPECT_FALSE(board.pieceAt(5, 7)); // a candy tile without properties places nothing
    editAt(board, "candy", 5, 1, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(board.cookieCount, 2); // the cookie off the board is not counted
    // Ice on a candy: iced and counted; on a piece that is no candy: logged, not counted.
    EXPECT_EQ(board.pieceAt(7, 7)->stateIndex, -1);
    EXPECT_EQ(board.pieceAt(2, 7), (Piece{1031, 0}));
    EXPECT_EQ(board.pieceAt(8, 6)->stateIndex, -1);
    EXPECT_EQ(board.pieceAt(8, 7)->stateIndex, 0); // tile 4: removed, nothing else
    EXPECT_EQ(board.iceCount, 2);
    EXPECT_TRUE(loggedContaining("ice at tile 2,1"));
}

TEST_F(LevelBoardTest, RandomCandiesNeverLineUpThree) {
    // Cells (0, 4) and (1, 4) hold colour 3, so (2, 4) never does.
    for (int seed = 0; seed < 60; ++seed) {
        sugar::seedRandom(seed);
        map.layers.clear();
        fullBoard();
        layer("candy", {".........", ".........", ".........", ".........", "33......."});
        ASSERT_TRUE(board.build(map, {1, 2, 3}));
        EXPECT_NE(board.pieceAt(2, 4)->type, 3) << seed;
        // No line of three, but for the map's own candies, which may start one.
        auto fixed = [](int x, int y) { return y == 4 && x <= 1; };
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                int t = board.pieceAt(x, y)->type;
                if (x + 2 < 9 && !fixed(x, y) && !fixed(x + 1, y) && !fixed(x + 2, y)) {
                    EXPECT_FALSE(board.pieceAt(x + 1, y)->type == t &&
                                 board.pieceAt(x + 2, y)->type == t);
                }
                if (y + 2 < 9 && !fixed(x, y) && !fixed(x, y + 1) && !fixed(x, y + 2)) {
                    EXPECT_FALSE(board.pieceAt(x, y + 1)->type == t &&
                                 board.pieceAt(x, y + 2)->type == t);
                }
            }
    }
}

TEST_F(LevelBoardTest, OneColourFillsEveryCellWithIt) {
    fullBoard();
    ASSERT_TRUE(board.build(map, {2}));
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) EXPECT_EQ(board.pieceAt(x, y), (Piece{2, 0}));
}

TEST_F(LevelBoardTest, FillExclusions) {
    fullBoard();
    ASSERT_TRUE(board.build(map, {1}));
    auto set = [&](int x, int y, int type) { board.pieces[x][y] = Piece{type, 0}; };
    struct Case {
        int near, far;
        int excludedColour; // 0: none
    };
    const Case cases[] = {
        {3, 3, 3},       {8, 8, 8}, {9, 9, 0}, // 9 is drawn like a candy but has no flag
        {1007, 1007, 0}, {3, 4, 0},
    };
    for (const Case& c : cases) {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) board.pieces[x][y].reset();
        set(3, 4, c.near);
        set(2, 4, c.far);
        auto flags = board.fillExclusions(4, 4);
        for (int colour = 1; colour <= 8; ++colour)
            EXPECT_EQ(flags[colour - 1], colour == c.excludedColour) << c.near << "," << c.far;
    }
    // Only the two nearest cells count, and a gap breaks the pair.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) board.pieces[x][y].reset();
    set(5, 4, 2);
    set(6, 4, 2); // right
    set(4, 3, 5);
    set(4, 2, 5); // below
    set(4, 6, 1); // above, with a gap at (4, 5)
    set(4, 7, 1);
    auto flags = board.fillExclusions(4, 4);
    EXPECT_TRUE(flags[1]);
    EXPECT_TRUE(flags[4]);
    EXPECT_FALSE(flags[0]);
    // At the edge the far cell is outside: nothing.
    set(1, 0, 2);
    EXPECT_FALSE(board.fillExclusions(0, 0)[1]);
}

TEST_F(LevelBoardTest, RandomColoursFollowTheLevelsList) {
    EXPECT_EQ(passmode::levelColours(std::string("2,2,5")), (std::vector<int>{2, 2, 5}));
    EXPECT_TRUE(passmode::levelColours(std::nullopt).empty());
    int twos = 0, fives = 0;
    for (int i = 0; i < 3000; ++i) {
        int c = passmode::randomCandyType({2, 2, 5}, nullptr);
        twos += c == 2;
        fives += c == 5;
    }
    EXPECT_EQ(twos + fives, 3000);
    EXPECT_NEAR(twos / double(fives), 2.0, 0.25);
    bool excluded[8] = {false, true, false, false, false, false, false, false};
    for (int i = 0; i < 50; ++i) EXPECT_EQ(passmode::randomCandyType({2, 2, 5}, excluded), 5);
    excluded[4] = true; // all excluded: any colour of the list
    bool sawTwo = false;
    for (int i = 0; i < 50; ++i) sawTwo |= passmode::randomCandyType({2, 5}, excluded) == 2;
    EXPECT_TRUE(sawTwo);
    EXPECT_EQ(passmode::randomCandyType({}, nullptr), 0);
    EXPECT_TRUE(loggedContaining("no candy colours"));
}

TEST_F(LevelBoardTest, ObjectiveCountsComeFromTheMap) {
    board.iceCount = 7;
    board.cookieCount = 4;
    auto slots = passmode::slotsForTarget(std::string("1,20,1201,0,1008,9,1007,1"));
    board.applyObjectiveCounts(slots);
    EXPECT_EQ(slots[0].count, 20);
    EXPECT_EQ(slots[1].count, 7);
    EXPECT_EQ(slots[2].count, 9); // the 1007 slot is the one that takes the cookies
    EXPECT_EQ(slots[3].count, 4);
    auto only1009 = passmode::slotsForTarget(std::string("1009,0"));
    board.applyObjectiveCounts(only1009);
    EXPECT_EQ(only1009[0].count, 4);
}

TEST_F(LevelBoardTest, BadMapsBuildNothing) {
    map.width = 10;
    fullBoard();
    EXPECT_FALSE(board.build(map, colours));
    EXPECT_TRUE(loggedContaining("10 x 9"));
    map.width = 9;
    map.layers.erase(map.layers.begin() + 1);
    EXPECT_FALSE(board.build(map, colours));
    EXPECT_TRUE(loggedContaining("no \"start\" layer"));
    map.layers.clear();
    EXPECT_FALSE(board.build(map, colours));
    EXPECT_TRUE(loggedContaining("no \"title\" layer"));
}

TEST_F(LevelBoardTest, GeometryAndScale) {
    EXPECT_FLOAT_EQ(LevelBoard::xyToBoxPos(0, 0).x, 17.5f);
    EXPECT_FLOAT_EQ(LevelBoard::xyToBoxPos(8, 3).y, 122.5f);
    EXPECT_EQ(LevelBoard::tileCoorYToPosY(0), 8);
    EXPECT_EQ(LevelBoard::posYToTileCoorY(2), 6);
    EXPECT_FLOAT_EQ(LevelBoard::mapScale(480), 0.9375f);
    EXPECT_FLOAT_EQ(LevelBoard::mapScale(500), 1);
    EXPECT_FLOAT_EQ(LevelBoard::mapScale(568), 1);
}

TEST_F(LevelBoardTest, EveryShippedLevelBuilds) {
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(WUNDO_RESOURCES);
    files->setSearchPaths({});
    auto rows = passmode::LevelCatalogue::parse(files->readText("share/stage.xml"), "stage");
    ASSERT_EQ(rows.size(), 161u);
    for (int n = 1; n <= 160; ++n) {
        std::string name = "share/map/" + std::to_string(n) + ".tmx";
        auto result = sugar::TmxParser::parse(files->readText(name), name);
        ASSERT_TRUE(result.ok()) << name;
        ASSERT_TRUE(board.build(*result.map, passmode::levelColours(rows[n].candy))) << name;
        // The counts the file gives are the map's.
        auto slots = passmode::slotsForTarget(rows[n].target);
        std::vector<int> before;
        for (const auto& s : slots) before.push_back(s.count);
        board.applyObjectiveCounts(slots);
        for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].count, before[i]) << name;
        // Every board cell starts with a piece, and at least one move is there to make.
        bool move = false;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                if (!board.isBoardCell(x, y)) continue;
                ASSERT_TRUE(board.pieceAt(x, y)) << name << " " << x << "," << y;
                int t = board.pieceAt(x, y)->type;
                if (t < 1 || t > 6) continue;
                if ((board.isBoardCell(x + 1, y) && board.pieceAt(x + 1, y)->type == t) ||
                    (board.isBoardCell(x, y + 1) && board.pieceAt(x, y + 1)->type == t))
                    move = true;
            }
        EXPECT_TRUE(move) << name;
    }
    EXPECT_TRUE(logged.empty()) << logged.front();
}
