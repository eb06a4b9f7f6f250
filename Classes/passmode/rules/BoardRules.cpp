/*
 * Applies hits to the board and lets them spread. A tapped group, the lollipop and the blasts all
 * end in `removeCandy`, which decides whether a piece loses a layer, loses its ice or leaves the
 * board, and counts it for an objective. Special candies run through `blastLines` or `popBZ`,
 * whose `sweep` hands pieces to `popChain`; that may fire further specials recursively before the
 * first blast has finished. None of these hits shifts a piece to another cell, so coordinates
 * collected at the start of a tap stay valid. A piece marked in `moving` cannot be hit, and events
 * are queued in the order things happen.
 */
#include "Classes/passmode/rules/BoardRules.h"

#include "Classes/passmode/rules/CandyGroups.h"
#include "Classes/passmode/rules/PieceType.h"

#include "engine/base/Random.h"

#include <algorithm>

namespace passmode {
namespace {

constexpr int kSize = LevelBoard::kSize;

bool isColour(int type) {
    return type >= 1 && type <= 6;
}
bool isPower(int type) {
    return type == piece::POWER_S || type == piece::POWER_BZ || type == piece::POWER_CS;
}
bool isXR(int type) {
    return type >= piece::XR_FIRST && type <= piece::XR_LAST;
}

} // namespace

BoardRules::BoardRules(const LevelBoard& start, Slots levelSlots)
    : board(start), slots(std::move(levelSlots)) {}

int BoardRules::removalPoints(int type) {
    // Only the type matters, so an iced candy is worth 60 when its ice breaks and 60 again when
    // the candy itself goes.
    if (isColour(type)) return 60;
    if (type >= piece::COOKIE && type <= piece::COOKIE_BLOCK) return 1000;
    if (isXR(type)) return 1000;
    if (type >= piece::BREAD && type <= piece::BREAD_HARD) return 500;
    if (type == piece::QKL) return 700;
    return 0;
}

int BoardRules::getCandySlotIndex(int type) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].candyType == type) return static_cast<int>(i);
    return -1;
}

int BoardRules::getCandyType(int x, int y) const {
    if (!board.inside(x, y) || !board.pieces[x][y]) return -99;
    return board.pieces[x][y]->type;
}

bool BoardRules::addCandy(int x, int y, int type, int stateIndex) {
    if (!board.isBoardCell(x, y) || board.pieces[x][y]) return false;
    board.pieces[x][y] = LevelBoard::Piece{type, stateIndex};
    // A flag left set from an earlier piece would make the new one immune to hits.
    moving[x][y] = false;
    event({.kind = PlayEvent::Added, .x = x, .y = y, .type = type, .stateIndex = stateIndex});
    return true;
}

// The target is overwritten without a check, so it must be an empty cell on the grid and differ
// from the source: with both the same, the reset would wipe the piece.
void BoardRules::movePiece(int fx, int fy, int tx, int ty) {
    board.pieces[tx][ty] = board.pieces[fx][fy];
    moving[tx][ty] = moving[fx][fy];
    board.pieces[fx][fy].reset();
    moving[fx][fy] = false;
}

void BoardRules::scoreAt(int x, int y, int type, int points) {
    score += points;
    event({.kind = PlayEvent::ScorePop, .x = x, .y = y, .type = type, .points = points});
}

void BoardRules::lineAt(int x, int y, int rotation) {
    event({.kind = PlayEvent::Line, .x = x, .y = y, .rotation = rotation});
}

int BoardRules::removeCandy(int x, int y, bool showScore) {
    if (!board.inside(x, y) || !board.pieces[x][y] || moving[x][y]) return 0;
    LevelBoard::Piece& piece = *board.pieces[x][y];
    // Taken before the piece changes: the layered branch below rewrites the type but still returns
    // the points of what was hit.
    const int points = removalPoints(piece.type);
    if (piece.type == piece::QKL) isQKLRemoved = true;
    if (showScore) scoreAt(x, y, piece.type, points);

    // A layered piece only drops to its base type. No objective counts it and `removedCount` stays
    // as it was; it takes another hit to remove it.
    if (piece.type == piece::COOKIE_LAYERED || piece.type == piece::BREAD_LAYERED) {
        piece = {piece.type == piece::COOKIE_LAYERED ? piece::COOKIE : piece::BREAD, 0};
        event({.kind = PlayEvent::Changed, .x = x, .y = y, .type = piece.type});
        return points;
    }
    event({.kind = PlayEvent::Particle, .x = x, .y = y, .name = "share/particle/bzbase.plist"});
    if (isColour(piece.type) && piece.stateIndex == piece::STATE_ICED) {
        // The ice breaks; the candy stays where it is.
        piece.stateIndex = piece::STATE_PLAIN;
        // Ice has an objective of its own, apart from the candy's colour. Without such a slot the
        // event carries -1.
        int slot = getCandySlotIndex(piece::ICE);
        if (slot >= 0) slots[slot].collected += 1;
        event({.kind = PlayEvent::Changed, .x = x, .y = y, .type = piece.type, .slot = slot});
        return points;
    }
    int slot = getCandySlotIndex(piece.type);
    if (slot >= 0 && piece::isFinalState(piece.type, piece.stateIndex))
        slots[slot].collected += 1; // a piece's extra count is never raised in play
    else
        slot = -1;
    // `piece` refers into the cell itself, so the event must copy type and state from it before
    // the reset.
    event({.kind = PlayEvent::Removed,
           .x = x,
           .y = y,
           .type = piece.type,
           .stateIndex = piece.stateIndex,
           .slot = slot});
    board.pieces[x][y].reset();
    ++removedCount;
    return points;
}

bool BoardRules::removeXR(int x, int y) {
    if (!board.inside(x, y) || !board.pieces[x][y] || moving[x][y]) return false;
    if (!isXR(board.pieces[x][y]->type) || board.cellKind[x][y] != LevelBoard::kExit) return false;
    // Without `showScore` this adds nothing to `score`; the piece only counts for its objective.
    removeCandy(x, y);
    event({.kind = PlayEvent::Sound, .name = "sounds/xr_down.wav"});
    return true;
}

BoardRules::TapResult BoardRules::popGroup(int x, int y) {
    TapResult result;
    if (!board.inside(x, y) || !board.pieces[x][y] || moving[x][y]) return result;
    const int colour = board.pieces[x][y]->type;
    if (!isColour(colour)) return result;
    std::vector<int> group = findConnectedGems(board, x, y);
    if (group.size() < 2) {
        event({.kind = PlayEvent::Sound, .name = "sounds/swap_error.wav"});
        return result;
    }
    result.popped = true;
    isQKLRemoved = false;
    // Taken before anything goes, so the pieces next to the group are those it touched.
    const std::vector<LevelBoard::Cell> around = getBlockAroundCandies(board, group);
    // These hits leave `score` alone, because the group is paid as a whole by `groupPopScore`
    // below.
    for (int code : group) removeCandy(codeX(code), codeY(code));

    const int n = static_cast<int>(group.size());
    result.points = groupPopScore(n);
    scoreAt(x, y, colour, result.points);
    // A group tapped on an iced candy keeps that candy, so it leaves no special.
    if (int special = specialForGroup(n); special && addCandy(x, y, special))
        result.special = special;

    // Each cell is read afresh, since a blast fired earlier in this loop may have emptied or
    // changed it. Specials spread through their own blasts, while an obstacle takes a single hit
    // here that adds nothing to `score`.
    for (const auto& c : around) {
        if (!board.pieces[c.x][c.y]) continue; // gone with an earlier blast of this tap
        switch (board.pieces[c.x][c.y]->type) {
        case piece::POWER_S:
            popS(c.x, c.y);
            result.firedSpecial = true;
            break;
        case piece::POWER_BZ:
            popHS(c.x, c.y);
            result.firedSpecial = true;
            break;
        case piece::POWER_CS:
            popCS(c.x, c.y);
            result.firedSpecial = true;
            break;
        case piece::COOKIE:
        case piece::COOKIE_LAYERED:
        case piece::BREAD:
        case piece::BREAD_LAYERED:
        case piece::BREAD_HARD:
        case piece::QKL:
        case piece::CAKE:
        case piece::DONUT:
            removeCandy(c.x, c.y);
            break;
        default:
            break;
        }
    }
    result.group = std::move(group);
    event({.kind = PlayEvent::Sound, .name = "sounds/syms.wav"});
    return result;
}

// The array is read without a bounds check, so callers must pass a cell on the grid.
void BoardRules::sweep(int x, int y, int px, int py) {
    if (board.pieces[px][py] && piece::canBePowerPop(board.pieces[px][py]->type))
        popChain(x, y, px, py);
}

void BoardRules::popS(int x, int y) {
    blastLines(x, y, false, false, 1000);
}

void BoardRules::popHS(int x, int y) {
    blastLines(x, y, true, false, 1500);
}

void BoardRules::popCS(int x, int y) {
    blastLines(x, y, true, true, 2000);
}

void BoardRules::blastLines(int x, int y, bool row, bool diagonals, int points) {
    if (!canFire(x, y)) return;
    const int type = board.pieces[x][y]->type;
    // Cell 4 is the middle of 0 to 8, so this line is centred on the column whatever row the candy
    // is in. The diagonal lines are placed at the candy's own cell instead.
    lineAt(x, 4, 0);
    if (row) lineAt(4, y, 90);
    // The candy goes before the sweeps, which is why its type was saved above. With its cell
    // empty, another special hit on the way cannot set it off again; otherwise two specials in one
    // line would recurse without end.
    removeCandy(x, y, true);
    for (int n = 0; n < kSize; ++n) sweep(x, y, x, n);
    if (row)
        for (int i = 0; i < kSize; ++i) sweep(x, y, i, y);
    if (diagonals) {
        // Both diagonals start at the grid's edge, found by stepping left until a side is met.
        // From (2, 5), m is 2 and the rising one runs from (0, 3) to (5, 8); k is min(2, 3) = 2
        // and the falling one runs from (0, 7) to (7, 0).
        const int m = std::min(x, y);
        for (int i = x - m, j = y - m; i < kSize && j < kSize; ++i, ++j) sweep(x, y, i, j);
        lineAt(x, y, 45);
        const int k = std::min(x, kSize - 1 - y);
        for (int i = x - k, j = y + k; i < kSize && j >= 0; ++i, --j) sweep(x, y, i, j);
        lineAt(x, y, 135);
    }
    event({.kind = PlayEvent::Sound, .name = "sounds/cs.wav"});
    // Scored last, so the points of everything the blast set off pop up before its own.
    scoreAt(x, y, type, points);
}

// Keeps the order of `blastLines`: save the type, clear the cell, then spread. A POWER_BZ caught
// in the square goes off through `popChain` as a row and column, not as another square.
void BoardRules::popBZ(int x, int y) {
    if (!canFire(x, y)) return;
    const int type = board.pieces[x][y]->type;
    event({.kind = PlayEvent::Particle,
           .x = x,
           .y = y,
           .name = "share/particle/baozhuangbaozha1.plist"});
    removeCandy(x, y, true);
    // Around the corner (0, 0) the loops run from -1 to 1 both ways, and the inside check leaves
    // four cells.
    for (int i = x - 1; i <= x + 1; ++i)
        for (int j = y - 1; j <= y + 1; ++j)
            if (board.inside(i, j)) sweep(x, y, i, j);
    event({.kind = PlayEvent::Sound, .name = "sounds/bz.wav"});
    scoreAt(x, y, type, 1500);
}

bool BoardRules::canFire(int x, int y) const {
    // A falling special candy cannot be taken off, so it must not go off either: it would
    // fire again from every cell it passes, and two of them in one line would set each other
    // off without end.
    return board.inside(x, y) && board.pieces[x][y] && !moving[x][y];
}

void BoardRules::popChain(int x, int y, int px, int py) {
    if (!board.inside(px, py) || !board.pieces[px][py] || moving[px][py]) return;
    // An effect aimed at its own cell is a plain hit; firing the special there again would start
    // the same effect over.
    if (px == x && py == y) {
        removeCandy(px, py, true);
        return;
    }
    const int type = board.pieces[px][py]->type;
    if (type == piece::POWER_S)
        popS(px, py);
    else if (type == piece::POWER_BZ)
        popHS(px, py);
    else if (type == piece::POWER_CS)
        popCS(px, py);
    else if (piece::canBePowerPop(type))
        removeCandy(px, py, true);
}

bool BoardRules::applyPowerup(int prop, int x, int y) {
    // A falling piece cannot be hit, so it is not worth the powerup.
    if (!board.inside(x, y) || !board.pieces[x][y] || moving[x][y]) return false;
    LevelBoard::Piece& piece = *board.pieces[x][y];
    if (prop == 1) {
        if (!piece::canBePowerPop(piece.type)) return false;
        // This is a hit like any other: a piece that only loses a layer or its ice stays on the
        // board, and the powerup is used up all the same.
        removeCandy(x, y);
        return true;
    }
    static const int kSpecials[] = {piece::POWER_S, piece::POWER_BZ, piece::POWER_CS};
    // The range check also guards the index below: 2 gives kSpecials[0] and 4 gives kSpecials[2].
    if (prop < 2 || prop > 4 || !isColour(piece.type) || piece.stateIndex != piece::STATE_PLAIN)
        return false;
    piece = {kSpecials[prop - 2], 0};
    event({.kind = PlayEvent::Changed, .x = x, .y = y, .type = piece.type});
    return true;
}

// A special that is still falling counts here although `popAllPower` passes it over, so this can
// stay true after a call that fired none.
bool BoardRules::hasPowerCandy() const {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (board.pieces[x][y] && isPower(board.pieces[x][y]->type)) return true;
    return false;
}

// Counts the specials the scan itself sets off, not those fired by a chain. With a POWER_CS at (0,
// 0) and a POWER_S at (0, 5), the first one's column fires the second, and the result is 1.
int BoardRules::popAllPower() {
    int fired = 0;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            if (!canFire(x, y)) continue;
            switch (board.pieces[x][y]->type) {
            case piece::POWER_BZ:
                popBZ(x, y);
                break;
            case piece::POWER_CS:
                popCS(x, y);
                break;
            case piece::POWER_S:
                popS(x, y);
                break;
            default:
                continue;
            }
            ++fired;
        }
    return fired;
}

std::vector<int> BoardRules::pickAwardCells(int leftStep) const {
    std::vector<int> cells;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (board.pieces[x][y]) cells.push_back(Cell{x, y}.boardCode());
    // A negative `leftStep` counts as 0, and the board's pieces cap the rest: 12 steps with 5
    // pieces left give 5 picks.
    const size_t n = std::min(cells.size(), static_cast<size_t>(std::max(leftStep, 0)));
    std::vector<int> picked;
    for (size_t i = 0; i < n; ++i) {
        // Each pick is erased from the list, which keeps the cells distinct. As n is at most the
        // list's first size, at least one entry remains here and the modulus is not 0.
        size_t k = sugar::playRandom32() % cells.size();
        picked.push_back(cells[k]);
        cells.erase(cells.begin() + static_cast<long>(k));
    }
    return picked;
}

bool BoardRules::addQKL() {
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            if (!board.pieces[x][y] || board.pieces[x][y]->type != piece::QKL) continue;
            // A chocolate with no plain candy beside it is skipped and the scan goes on to the
            // next. The neighbours must all hold a piece, as they are dereferenced unchecked.
            for (const auto& c : getAroundCandies(board, x, y)) {
                LevelBoard::Piece& near = *board.pieces[c.x][c.y];
                if (!isColour(near.type) || near.stateIndex != piece::STATE_PLAIN) continue;
                near = {piece::QKL, 0};
                event({.kind = PlayEvent::Changed, .x = c.x, .y = c.y, .type = piece::QKL});
                // Returning at once limits growth to one cell a call; scanning on would let the
                // new chocolate spread in the same turn.
                return true;
            }
        }
    return false;
}

} // namespace passmode
