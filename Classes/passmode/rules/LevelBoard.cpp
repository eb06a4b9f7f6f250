/*
 * Turns a tile map into a playable starting board in one scan, cell by cell, then derives the
 * border from the finished cell map. Within a cell the layers are read in a fixed order, each
 * relying on the one before: board cell, block piece, map candy or random colour, and ice last.
 * Random colours go through fillExclusions and randomCandyType, and addPiece keeps whatever was
 * placed first. The counts and used columns gathered on the way feed applyObjectiveCounts and
 * centringShift, so those need a completed build.
 */
#include "Classes/passmode/rules/LevelBoard.h"

#include "Classes/TextFields.h"
#include "Classes/passmode/rules/PieceType.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/tilemap/TmxMap.h"

#include <algorithm>

namespace passmode {
namespace {

// "start" layer tiles.
constexpr uint32_t kStartProducer = 58, kStartEnd = 59, kStartExit = 60, kStartBegin = 61;
// "ice" layer tiles.
constexpr uint32_t kIceTile = 3, kIceNothing = 4;
// "title" checkerboard tiles.
constexpr uint32_t kLightCell = 1, kDarkCell = 2;

// A missing layer reads as all empty, which is what makes the "candy", "ice" and "block" layers
// optional for build.
uint32_t tileAt(const sugar::TmxLayer* layer, int column, int tileRow) {
    return layer ? sugar::TmxMap::tileId(layer->gidAt(column, tileRow)) : 0;
}

} // namespace

std::vector<int> levelColours(const std::optional<std::string>& candy) {
    std::vector<int> colours;
    if (!candy) return colours;
    for (const std::string& field : splitString(*candy, ','))
        colours.push_back(leadingInteger(field));
    return colours;
}

int randomCandyType(const std::vector<int>& colours, const bool* excluded) {
    if (colours.empty()) {
        SUGAR_LOGE("level: no candy colours; no candy made");
        return 0;
    }
    std::vector<int> allowed;
    // Only colours 1 to 8 have a flag; the range test keeps other values from indexing past the
    // array, so they stay allowed.
    for (int c : colours)
        if (!(excluded && c >= 1 && c <= 8 && excluded[c - 1])) allowed.push_back(c);
    // Falling back to the full list keeps the modulo below from dividing by zero. Repeats in the
    // list act as weights: 1, 1, 2 gives colour 1 two chances in three.
    const std::vector<int>& from = allowed.empty() ? colours : allowed;
    return from[sugar::playRandom32() % from.size()];
}

// An id without a case, such as 8, gives 0, and build then leaves that tile on its layer.
int LevelBoard::blockPieceType(uint32_t tileId) {
    switch (tileId) {
    case 4:
        return piece::QKL;
    case 5:
        return piece::COOKIE;
    case 6:
        return piece::COOKIE_LAYERED;
    case 7:
        return piece::COOKIE_BLOCK;
    case 9:
        return piece::XR_FIRST;
    case 10:
        return piece::XR_FIRST + 1;
    case 11:
        return piece::CAKE;
    case 12:
        return piece::DONUT;
    case 13:
        return piece::BREAD;
    case 14:
        return piece::BREAD_LAYERED;
    case 15:
        return piece::BREAD_HARD;
    default:
        return 0;
    }
}

float LevelBoard::mapScale(float screenHeight) {
    // Full size from 500 points up; a height of 420 gives 240 / 320 = 0.75.
    return std::min(1.0f, (screenHeight - 180) / 320);
}

void LevelBoard::addPiece(int x, int y, int type, int stateIndex) {
    if (pieces[x][y] || type == 0) return; // the first placement wins
    pieces[x][y] = Piece{type, stateIndex};
}

// Looks two cells out on each side for an equal pair: with colour 4 at (2, y) and (3, y), the cell
// (4, y) gets excluded[3]. During build only the left and upper sides can hold pieces, since the
// scan has not reached the others yet.
std::array<bool, 8> LevelBoard::fillExclusions(int x, int y) const {
    std::array<bool, 8> excluded{};
    static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& step : kSteps) {
        int x1 = x + step[0], y1 = y + step[1], x2 = x + 2 * step[0], y2 = y + 2 * step[1];
        if (!inside(x1, y1) || !inside(x2, y2)) continue;
        const auto& near = pieces[x1][y1];
        const auto& far = pieces[x2][y2];
        if (!near || !far || far->type < 1 || far->type > 10 || near->type != far->type) continue;
        // Types 9 and 10 pass the test above but have no flag in the eight-entry array.
        if (far->type <= 8) excluded[far->type - 1] = true;
    }
    return excluded;
}

bool LevelBoard::build(const sugar::TmxMap& map, const std::vector<int>& colours) {
    *this = LevelBoard();
    if (map.width != kSize || map.height != kSize) {
        SUGAR_LOGE("level board: the map is %d x %d, not 9 x 9", map.width, map.height);
        return false;
    }
    const sugar::TmxLayer* title = map.layer("title");
    const sugar::TmxLayer* start = map.layer("start");
    if (!title || !start) {
        SUGAR_LOGE("level board: the map has no \"%s\" layer", title ? "start" : "title");
        return false;
    }
    const sugar::TmxLayer* candy = map.layer("candy");
    const sugar::TmxLayer* ice = map.layer("ice");
    const sugar::TmxLayer* block = map.layer("block");
    // The map itself is const, so changes are only recorded here, in scan order, for whoever draws
    // the layers.
    auto edit = [this](const char* layer, int column, int tileRow, uint32_t gid) {
        tileEdits.push_back(TileEdit{layer, column, tileRow, gid});
    };

    for (int x = 0; x < kSize; ++x) {
        bool used = false;
        for (int t = 0; t < kSize; ++t) {
            const int y = tileCoorYToPosY(t);
            switch (tileAt(start, x, t)) {
            case 0:
                break;
            case kStartProducer:
                // Rows are scanned from the top, so in a column with several producers the lowest
                // one is kept; columnEnd works the same way.
                columnStart[x] = Cell{x, y};
                cellKind[x][y] = kProducer;
                break;
            case kStartEnd:
                columnEnd[x] = Cell{x, y};
                cellKind[x][y] = kEnd;
                break;
            case kStartExit:
                columnEnd[x] = Cell{x, y};
                cellKind[x][y] = kExit;
                exitArrows.push_back(Cell{x, y});
                break;
            case kStartBegin:
                cellKind[x][y] = kBegin;
                break;
            default:
                break;
            }
            // Any "start" tile marks the column as used, even an id the switch ignores.
            if (tileAt(start, x, t)) used = true;

            if (tileAt(title, x, t)) {
                cellMap[x][y] = 1;
                edit("title", x, t, (x % 2) == (t % 2) ? kLightCell : kDarkCell);
            }

            // The tile is removed even off the board, but a piece is placed only on a board cell,
            // so the "title" layer must be read first.
            if (int type = blockPieceType(tileAt(block, x, t))) {
                edit("block", x, t, 0);
                if (cellMap[x][y] == 1) {
                    addPiece(x, y, type, 0);
                    // The range test relies on the three cookie types being consecutive numbers.
                    if (type >= piece::COOKIE && type <= piece::COOKIE_BLOCK) ++cookieCount;
                }
            }

            if (cellMap[x][y] == 0) {
                // A candy tile with neither property still blocks the random fill, so the cell
                // stays empty unless a block piece is there.
                pieces[x][y].reset();
            } else if (uint32_t id = tileAt(candy, x, t)) {
                const sugar::ValueMap* props = map.tileProperties(id);
                auto color = props ? props->find("color") : sugar::ValueMap::const_iterator();
                auto sleep = props ? props->find("sleep") : sugar::ValueMap::const_iterator();
                // Testing props first keeps the default iterators from ever being compared. When a
                // tile has both properties, "color" wins over "sleep".
                if (props && color != props->end()) {
                    edit("candy", x, t, 0);
                    addPiece(x, y, color->second.asInt(), 0);
                } else if (props && sleep != props->end()) {
                    edit("candy", x, t, 0);
                    addPiece(x, y, sleep->second.asInt(), 1);
                }
            } else if (!pieces[x][y]) {
                std::array<bool, 8> excluded = fillExclusions(x, y);
                addPiece(x, y, randomCandyType(colours, excluded.data()), 0);
            }

            switch (tileAt(ice, x, t)) {
            case kIceTile:
                edit("ice", x, t, 0);
                // Ice only counts where it can break: over a coloured candy.
                if (pieces[x][y] && pieces[x][y]->type >= 1 && pieces[x][y]->type <= 6) {
                    // Ice replaces the state set above, so a sleeping candy under ice becomes an
                    // iced one.
                    pieces[x][y]->stateIndex = -1;
                    ++iceCount;
                } else {
                    SUGAR_LOGE("level board: ice at tile %d,%d lies over no candy", x, t);
                }
                break;
            case kIceNothing:
                edit("ice", x, t, 0);
                break;
            default:
                break;
            }
        }
        if (used) {
            if (firstColumn < 0) firstColumn = x;
            endColumn = x;
        }
    }

    // Visits the 10 x 10 cell corners, and cells off the grid count as empty. The code adds 1 for
    // the upper left cell, 2 for the upper right, 4 for the lower left and 8 for the lower right:
    // on a full board corner (0, 0) gets 2 and an inner corner 15.
    for (int c = 0; c <= kSize; ++c)
        for (int r = 0; r <= kSize; ++r) {
            int code = (isBoardCell(c - 1, r) ? 1 : 0) | (isBoardCell(c, r) ? 2 : 0) |
                       (isBoardCell(c - 1, r - 1) ? 4 : 0) | (isBoardCell(c, r - 1) ? 8 : 0);
            if (code) borders.push_back(Border{code, c, r});
        }
    return true;
}

void LevelBoard::applyObjectiveCounts(Slots& slots) const {
    for (SlotItem& slot : slots)
        if (slot.candyType == piece::ICE) {
            slot.count = iceCount;
            break;
        }
    // The type order outranks the slot order: with COOKIE_BLOCK listed before COOKIE, the COOKIE
    // slot still gets the count, and the other keeps its own.
    for (int type : {piece::COOKIE, piece::COOKIE_LAYERED, piece::COOKIE_BLOCK})
        for (SlotItem& slot : slots)
            if (slot.candyType == type) {
                slot.count = cookieCount;
                return;
            }
}

float LevelBoard::centringShift(float width) const {
    if (firstColumn < 0) return 0;
    // Returns half the gap between the layer's middle and that of the used span. For width 315 and
    // columns 0 to 6 the middles are 157.5 and 122.5, giving 17.5.
    return (width / 2 - ((firstColumn + endColumn) * kCellSize / 2 + kCellSize / 2)) / 2;
}

} // namespace passmode
