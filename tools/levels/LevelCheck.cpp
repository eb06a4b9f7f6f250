/*
 * Tests a loaded level's row and map and gathers what is wrong as Fault records, without stopping
 * at the first. checkLevel runs a Checker over the level: the row is tested first and needs no
 * map, then the map must pass the tests of size, layers and board building, each of which ends the
 * run when it fails. The later checks read the board and the column segments that run() has stored
 * by then, so they depend on that order. Fault::line turns a record into one line of text.
 */
#include "tools/levels/LevelCheck.h"

#include "Classes/passmode/Candy.h"
#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/Refill.h"

#include "engine/base/Random.h"

#include <algorithm>
#include <map>
#include <set>

namespace levels {
namespace {

using passmode::Candy;
using passmode::LevelBoard;

// The 9 in the size message and the 8 in checkTiles are written for this size and do not follow it
// if it changes.
constexpr int kSize = LevelBoard::kSize;

bool isXR(int type) {
    return type >= Candy::XR_FIRST && type <= Candy::XR_LAST;
}
using passmode::Refill;
using Segment = Refill::Segment;
using Segments = Refill::Segments;

// The segment of one column that holds row y, both ends included, or null when none does. The
// pointer leads into the given list, so it holds only while that list is unchanged.
const Segment* segmentAt(const Segments& segments, int y) {
    for (const Segment& s : segments)
        if (y >= s.bottom && y <= s.top) return &s;
    return nullptr;
}

class Checker {
public:
    // Both references are kept, not copied, so the level and the fault list must outlive the
    // checker.
    Checker(const Level& level, std::vector<Fault>& faults) : level_(level), faults_(faults) {}

    // A fault of the catalogue row has no cell, so both coordinates are -1.
    void row(const std::string& what) {
        faults_.push_back({level_.number, level_.rowFile, -1, -1, what});
    }
    void map(const std::string& what, int x = -1, int y = -1) {
        faults_.push_back({level_.number, level_.mapFile, x, y, what});
    }

    // The row's faults are told even when the map turns out to be unusable.
    void run() {
        checkRow();
        if (!level_.map) {
            // A missing map gives at least one fault: the reader's own errors, or a general one
            // when it left none.
            for (const std::string& e : level_.mapErrors) map(e);
            if (level_.mapErrors.empty()) map("the map cannot be read");
            return;
        }
        const sugar::TmxMap& tmx = *level_.map;
        // The later checks walk kSize by kSize cells of each layer and of the board, so a map of
        // another size stops here.
        if (tmx.width != kSize || tmx.height != kSize || tmx.tileWidth != 35 ||
            tmx.tileHeight != 35) {
            map("the map is " + std::to_string(tmx.width) + " x " + std::to_string(tmx.height) +
                " tiles of " + std::to_string(tmx.tileWidth) + " points, not 9 x 9 of 35");
            return;
        }
        // checkTiles uses the "title" layer with no null test and relies on this return. With both
        // layers missing, only "title" is named.
        if (!tmx.layer("title") || !tmx.layer("start")) {
            map(std::string("the map has no \"") + (tmx.layer("title") ? "start" : "title") +
                "\" layer");
            return;
        }
        // The random fill only decides colours; the seed keeps the output the same every run.
        const uint64_t saved = sugar::playRandomState();
        sugar::seedPlayRandom(1);
        // A row with no colours has been reported by checkRow; colour 1 stands in so that the map
        // can still be checked.
        const bool built =
            board_.build(tmx, level_.colours.empty() ? std::vector<int>{1} : level_.colours);
        // Put back before the result is looked at, so a failed build also leaves the caller's
        // random sequence where it was.
        sugar::setPlayRandomState(saved);
        if (!built) {
            map("the game cannot build a board from the map");
            return;
        }
        checkTiles(tmx);
        // checkSegments and checkPiecesToBringDown both read these, so they are filled once the
        // board is built and before either runs.
        for (int x = 0; x < kSize; ++x) segments_[x] = Refill::columnSegments(board_, x);
        checkSegments();
        checkPiecesToBringDown();
        checkObjectives();
    }

private:
    void checkRow() {
        const auto& r = level_.row;
        if (!r) {
            row("the catalogue has no row for this level");
            return;
        }
        if (r->stageid != level_.number) row("the row says stageid " + std::to_string(r->stageid));
        if (r->move <= 0) row("the row allows no moves");
        // The rise must be strict: 100, 100, 200 is a fault, and so is a first score of 0.
        if (!(0 < r->onestar && r->onestar < r->twostar && r->twostar < r->threestar))
            row("the star scores " + std::to_string(r->onestar) + ", " +
                std::to_string(r->twostar) + ", " + std::to_string(r->threestar) +
                " do not rise from above 0");
        if (level_.colours.empty()) row("the row names no candy colours");
        for (int c : level_.colours)
            if (c < 1 || c > 6) row("the row names candy colour " + std::to_string(c));
        if (r->stagetype != 1 && r->stagetype != 2)
            row("stage type " + std::to_string(r->stagetype) + " plays as 1");
        if (level_.objectives.empty()) row("the row has no objectives");
        if (level_.objectives.size() > 4)
            row("the row has " + std::to_string(level_.objectives.size()) +
                " objectives; the screen shows four");
        if (r->target) {
            // Fields are commas plus one, and the objectives are pairs of numbers: "1,20,3" has
            // two commas, so three fields, and the 3 has no partner.
            const size_t fields = std::count(r->target->begin(), r->target->end(), ',') + 1;
            if (fields % 2)
                row("the objectives \"" + *r->target + "\" end with an unpaired number");
        }
    }

    void checkTiles(const sugar::TmxMap& tmx) {
        const sugar::TmxLayer* title = tmx.layer("title");
        for (const char* name : {"start", "block", "candy", "ice"}) {
            const sugar::TmxLayer* layer = tmx.layer(name);
            // "block", "candy" and "ice" may be absent; run() has made sure of "start".
            if (!layer) continue;
            for (int x = 0; x < kSize; ++x)
                for (int t = 0; t < kSize; ++t) {
                    const uint32_t id = sugar::TmxMap::tileId(layer->gidAt(x, t));
                    // Map rows count from the top and board rows from the bottom: t = 0 is y = 8,
                    // t = 8 is y = 0. Layers are read with t; the board and the faults use y.
                    const int y = 8 - t;
                    if (!id) continue;
                    // A cell belongs to the board where "title" has a tile. A stray tile gets this
                    // one fault and skips the tests of its meaning.
                    if (!title->gidAt(x, t)) {
                        map(std::string("a \"") + name + "\" tile outside the board", x, y);
                        continue;
                    }
                    const std::string n = name;
                    if (n == "start" && (id < 58 || id > 61))
                        map("start tile " + std::to_string(id) + " means nothing", x, y);
                    if (n == "block" && !LevelBoard::blockPieceType(id))
                        map("block tile " + std::to_string(id) + " means nothing", x, y);
                    if (n == "candy") {
                        const sugar::ValueMap* props = tmx.tileProperties(id);
                        if (!props || (!props->count("color") && !props->count("sleep")))
                            map("candy tile " + std::to_string(id) +
                                    " has no \"color\" or \"sleep\"",
                                x, y);
                        // With no "block" layer, id 0 is looked up, the same as for an empty block
                        // cell.
                        if (LevelBoard::blockPieceType(sugar::TmxMap::tileId(
                                tmx.layer("block") ? tmx.layer("block")->gidAt(x, t) : 0)))
                            map("a candy tile under a block: the block wins", x, y);
                    }
                    if (n == "ice" && id == 3) {
                        // Looks at the piece on the built board, not at the candy layer, since a
                        // candy may also come from the fill or be displaced by a block.
                        const auto& piece = board_.pieceAt(x, y);
                        if (!piece || piece->type < 1 || piece->type > 6)
                            map("ice over no candy never breaks", x, y);
                    }
                }
        }
    }

    void checkSegments() {
        for (int x = 0; x < kSize; ++x) {
            for (int y = 0; y < kSize; ++y)
                if (board_.isBoardCell(x, y) && !segmentAt(segments_[x], y))
                    map("the cell is in no refill segment (producer or begin down to an end)", x,
                        y);
            for (const Segment& s : segments_[x]) {
                // A producer at the top feeds the segment itself, so no slide is needed.
                if (board_.cellKind[x][s.top] == LevelBoard::kProducer) continue;
                bool fed = false;
                // A slide comes from one row up in a column beside. A segment of column 3 from y =
                // 2 to y = 5 looks at rows 3 to 6 of columns 2 and 4. isBoardCell is asked first
                // because those coordinates can lie off the grid, where cellKind must not be
                // indexed.
                for (int y = s.bottom; y <= s.top && !fed; ++y)
                    for (int sx : {x - 1, x + 1})
                        if (board_.isBoardCell(sx, y + 1) &&
                            !Refill::isSegmentEnd(board_.cellKind[sx][y + 1]))
                            fed = true;
                if (!fed)
                    map("the column segment from this cell down is fed by no producer and no "
                        "slide",
                        x, s.top);
            }
        }
    }

    // Every cell a piece to bring down can get to, falling down its segment or sliding down a
    // diagonal (whatever stands beside it), must lead on to an exit with nothing that never
    // goes in the way.
    void checkPiecesToBringDown() {
        // A flood fill from the pieces' starting cells. A cell is marked when it is put on the
        // list and not put there again, so the loop ends; the order of visits does not change the
        // result.
        bool reached[kSize][kSize] = {};
        std::vector<LevelBoard::Cell> todo;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y)
                if (board_.pieces[x][y] && isXR(board_.pieces[x][y]->type)) {
                    reached[x][y] = true;
                    todo.push_back({x, y});
                }
        auto reach = [&](int x, int y) {
            if (!board_.isBoardCell(x, y) || reached[x][y]) return;
            reached[x][y] = true;
            todo.push_back({x, y});
        };
        while (!todo.empty()) {
            const LevelBoard::Cell c = todo.back();
            todo.pop_back();
            // From (3, 5) in a segment with bottom 2, this reaches (3, 2), (3, 3) and (3, 4).
            // Their own slides are followed when their turn comes. Pieces in the way do not stop
            // the fill; cookie blocks are looked for afterwards.
            if (const Segment* s = segmentAt(segments_[c.x], c.y))
                for (int y = s->bottom; y < c.y; ++y) reach(c.x, y);
            // A segment end passes nothing on diagonally, the same rule by which checkSegments
            // decides what can feed a column.
            if (Refill::isSegmentEnd(board_.cellKind[c.x][c.y])) continue;
            for (int sx : {c.x - 1, c.x + 1})
                if (board_.isBoardCell(sx, c.y - 1) &&
                    board_.cellKind[sx][c.y - 1] != LevelBoard::kProducer)
                    reach(sx, c.y - 1);
        }
        // Many reached cells share one segment, so the cells already reported are kept here and
        // each is told once.
        std::set<std::pair<int, int>> told;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                if (!reached[x][y]) continue;
                const Segment* s = segmentAt(segments_[x], y);
                if (!s) continue; // told as a cell in no segment
                if (board_.cellKind[x][s->bottom] != LevelBoard::kExit) {
                    if (told.insert({x, s->bottom}).second)
                        map("a piece to bring down can reach column " + std::to_string(x) +
                                " down to this cell, which is no exit: a dead end",
                            x, s->bottom);
                    continue;
                }
                // Only segments that end in an exit get this far. Just the cells below y count, as
                // those are what a piece at y still has to fall through.
                for (int yy = s->bottom; yy < y; ++yy)
                    if (board_.pieces[x][yy] && board_.pieces[x][yy]->type == Candy::COOKIE_BLOCK &&
                        told.insert({x, yy}).second)
                        map("a cookie block never leaves, and a piece to bring down can come to "
                            "rest on it",
                            x, yy);
            }
    }

    void checkObjectives() {
        // Counts of pieces by type on the built board. Looking up a type that is absent adds it
        // with 0, which is the right count.
        std::map<int, int> onMap;
        int cookies = 0, producers = 0;
        for (int x = 0; x < kSize; ++x)
            for (int y = 0; y < kSize; ++y) {
                producers += board_.cellKind[x][y] == LevelBoard::kProducer;
                const auto& p = board_.pieces[x][y];
                if (!p) continue;
                ++onMap[p->type];
                // Cookie blocks are left out here but are part of board_.cookieCount, so a
                // difference between the two shows that the map has some.
                cookies += p->type == Candy::COOKIE || p->type == Candy::COOKIE_LAYERED;
            }
        for (const auto& [type, count] : level_.objectives) {
            const std::string name =
                "objective " + std::to_string(type) + "," + std::to_string(count);
            if (type >= 1 && type <= 6) {
                if (count <= 0) row(name + ": asks for nothing");
                // Either a producer together with the colour in the row, or enough pieces on the
                // map, will do. Asking for 20 with 12 on the map and no producer is a fault; with
                // a producer and the colour listed it is not.
                const bool brought =
                    producers > 0 && std::count(level_.colours.begin(), level_.colours.end(), type);
                if (!brought && onMap[type] < count)
                    row(name + ": the map holds " + std::to_string(onMap[type]) +
                        " and no producer brings that colour");
            } else if (type == Candy::ICE) {
                // Ice and cookies must match the board's count exactly: with 8 iced candies,
                // asking for 6 is a fault just as asking for 10 is.
                if (count != board_.iceCount)
                    row(name + ": the map has " + std::to_string(board_.iceCount) +
                        " iced candies");
                if (board_.iceCount == 0) row(name + ": the map has no ice");
            } else if (type == Candy::COOKIE) {
                if (count != board_.cookieCount)
                    row(name + ": the map has " + std::to_string(board_.cookieCount) +
                        " cookies and cookie blocks");
                if (board_.cookieCount > cookies)
                    row(name + ": the game counts the map's cookie blocks too, and they never go");
                if (cookies == 0) row(name + ": the map has no cookies");
            } else if (isXR(type) || type == Candy::CAKE || type == Candy::DONUT) {
                if (count <= 0) row(name + ": asks for nothing");
                // These types come from the map alone, so its count is the limit. Asking for fewer
                // than it holds is accepted.
                if (count > onMap[type])
                    row(name + ": the map holds " + std::to_string(onMap[type]) +
                        " and no producer brings any");
            } else {
                row(name + ": pieces of that type never count");
            }
        }
    }

    const Level& level_;
    std::vector<Fault>& faults_;
    LevelBoard board_;
    Segments segments_[kSize];
};

} // namespace

std::string Fault::line() const {
    std::string s = file + ": level " + std::to_string(level) + ": ";
    // Only x is tested, as a fault without a cell has -1 in both; its cell part is then left out.
    if (x >= 0) s += "cell (" + std::to_string(x) + ", " + std::to_string(y) + "): ";
    return s + what;
}

// The list is empty when nothing was found; otherwise the faults stand in the order of the checks,
// the row's first.
std::vector<Fault> checkLevel(const Level& level) {
    std::vector<Fault> faults;
    Checker(level, faults).run();
    return faults;
}

} // namespace levels
