// The starting board of an adventure level, worked out from its tile map as plain data: which
// cells belong to the board and the role each plays in the refill, the pieces that start where
// (map pieces first, then random colours that never line up three), ice, the drawn border and
// its codes, the centring of the used columns, and the changes the map's own layers need
// (checkerboard cells, tiles that became pieces). The level scene only has to make the sprites.
// The objective counts the map decides are set here too (`applyObjectiveCounts`).
//
// Cells are (x, y): column x from the left, row y from the bottom; tile rows count from the top
// (row y is tile row 8 - y). The level files themselves: docs/levels.md; the rules of play on
// this board (`CandyGroups`, `BoardRules`, `Refill`, `MoveSearch`, with `PlayEvent` for what
// the screen animates) and how the screen drives them: docs/adventure-rules.md.
#pragma once

#include "Classes/passmode/rules/SlotItem.h"

#include "engine/base/Geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sugar {
struct TmxMap;
}

namespace passmode {

// The colours of a level's colour text, in order and with repeats; none for no text.
std::vector<int> levelColours(const std::optional<std::string>& candy);
// A random colour of the list that is not flagged (excluded[c - 1] set, flags for colours 1 to
// 8), or any colour of the list when every one is flagged; 0 (logged) for an empty list.
// `excluded` may be null.
int randomCandyType(const std::vector<int>& colours, const bool* excluded);

class LevelBoard {
public:
    static constexpr int kSize = 9;
    static constexpr float kCellSize = 35;

    // Cell kinds from the map's "start" layer.
    static constexpr int kPlain = 0;
    static constexpr int kProducer = 1; // top of a refill segment; new candies enter here
    static constexpr int kEnd = 2;      // bottom of a refill segment
    static constexpr int kExit = 3;     // an end where pieces to bring down leave the board
    static constexpr int kBegin = 6;    // top of a refill segment that produces nothing

    struct Cell {
        int x = 0, y = 0;
        bool operator==(const Cell&) const = default;
    };
    struct Piece {
        int type = 0;
        int stateIndex = 0;
        bool operator==(const Piece&) const = default;
    };
    // A change to a tile of the map: gid 0 removes the tile.
    struct TileEdit {
        std::string layer;
        int column = 0, tileRow = 0;
        uint32_t gid = 0;
    };
    // A border piece: the border image numbered `code`, at the lower-left corner of cell
    // (c, r).
    struct Border {
        int code = 0;
        int c = 0, r = 0;
    };

    // Works the board out from the map, filling empty board cells with random colours of the
    // level that never make a line of three with the two nearest pieces on any side. False
    // (logged) when the map is not 9 x 9 or lacks its "title" or "start" layer.
    bool build(const sugar::TmxMap& map, const std::vector<int>& colours);

    // The colours a random piece at (x, y) must not take: a colour is flagged when the two
    // nearest cells on one side hold pieces of that same colour (types 1 to 8; the farther
    // one drawn like a candy, type 1 to 10).
    std::array<bool, 8> fillExclusions(int x, int y) const;

    // The objective counts the map decides: ice is the iced cells, cookies the cookies placed
    // (for the first objective of type 1007, else 1008, else 1009).
    void applyObjectiveCounts(Slots& slots) const;

    // How far right the board moves so its used columns sit in the middle, in points, for a
    // board layer `width` points wide; 0 when no column is used.
    float centringShift(float width) const;

    // Centre of cell (x, y) in board points.
    static sugar::Vec2 xyToBoxPos(int x, int y) {
        return sugar::Vec2((x + 0.5f) * kCellSize, (y + 0.5f) * kCellSize);
    }
    static int tileCoorYToPosY(int tileRow) { return 8 - tileRow; }
    static int posYToTileCoorY(int y) { return 8 - y; }
    // The board's scale on a screen `screenHeight` points high.
    static float mapScale(float screenHeight);
    // The piece a "block" tile stands for; 0 for an id with no piece.
    static int blockPieceType(uint32_t tileId);

    bool inside(int x, int y) const { return x >= 0 && x < kSize && y >= 0 && y < kSize; }
    bool isBoardCell(int x, int y) const { return inside(x, y) && cellMap[x][y] == 1; }
    const std::optional<Piece>& pieceAt(int x, int y) const { return pieces[x][y]; }

    int cellMap[kSize][kSize] = {};  // 1 where the cell belongs to the board
    int cellKind[kSize][kSize] = {}; // kPlain, kProducer, ...
    Cell columnStart[kSize] = {};    // producer cell of each column, (0, 0) when none
    Cell columnEnd[kSize] = {};      // end or exit cell of each column, (0, 0) when none
    std::optional<Piece> pieces[kSize][kSize];
    int iceCount = 0;
    int cookieCount = 0;
    int firstColumn = -1, endColumn = -1; // the used columns, -1 when none
    std::vector<Cell> exitArrows;         // exits, each with an arrow drawn below it
    std::vector<Border> borders;
    std::vector<TileEdit> tileEdits; // in the order they were made

private:
    void addPiece(int x, int y, int type, int stateIndex);
};

} // namespace passmode
