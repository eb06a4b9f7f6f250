// What a move does to an adventure board, on plain data: popping a tapped group, the special
// candies' lines and blasts with their chains, every hit and removal with its points and the
// objective it counts for, and the chocolate's growth at the end of a turn. Each call changes
// the board at once and appends what happened to `events`, which the level flow hands on for
// the board view to animate. It holds the level's objectives (`slots`), the one copy.
//
// Cells are (x, y): column x from the left, row y from the bottom.
#pragma once

#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/PlayEvent.h"
#include "Classes/passmode/rules/SlotItem.h"

#include <vector>

namespace passmode {

class BoardRules {
public:
    // What a tap on a candy did.
    struct TapResult {
        bool popped = false;       // false: a lone candy or no candy; nothing changed
        std::vector<int> group;    // cell codes y * 9 + x, in fill order
        int points = 0;            // the group's own points
        int special = 0;           // the special candy left at the tapped cell, 0 for none
        bool firedSpecial = false; // a bordering special candy went off: the refill waits
    };

    BoardRules(const LevelBoard& start, Slots levelSlots);

    // Points for taking a piece of that type off the board.
    static int removalPoints(int type);

    // A tap: pops the group of the coloured candy at (x, y) when it has two
    // or more members, scores it, leaves a special candy for a large group, then hits the
    // obstacles and fires the special candies bordering it. A falling candy, an empty cell or
    // anything but a coloured candy changes nothing (and makes no sound). The caller starts the
    // refill (0.4 s later when `firedSpecial`) and spends the move.
    TapResult popGroup(int x, int y);

    // A hit on the piece at (x, y): a layer lost, ice broken, or the piece removed and counted
    // for its objective. With `showScore` its points pop up and go to the score. Returns the
    // piece's points, 0 when nothing was there or it is moving.
    int removeCandy(int x, int y, bool showScore = false);
    // Collects the piece to bring down at (x, y) when it rests on an exit cell.
    bool removeXR(int x, int y);

    // The special candies going off from (x, y); each does nothing when the cell is empty or
    // its piece is falling.
    void popS(int x, int y);  // its column
    void popHS(int x, int y); // its row and column
    void popCS(int x, int y); // its row, column and both diagonals
    void popBZ(int x, int y); // the 3 x 3 square around it (a bomb fired in bonus time)
    // The striped blasts' common run: the column, then the row and both diagonals when asked.
    void blastLines(int x, int y, bool row, bool diagonals, int points);
    // What an effect from (x, y) does to the piece at (px, py): a special candy there fires,
    // any other piece an effect can destroy is hit; a falling piece is left alone.
    void popChain(int x, int y, int px, int py);

    // An armed powerup (1 lollipop, 2 thunder, 3 bomb, 4 colorful) applied to the piece at
    // (x, y): the lollipop hits any piece an effect could destroy; the others turn a plain
    // coloured candy into their special candy. False, and the powerup stays armed, for any
    // other piece, an empty cell or a falling piece. The caller then refills (lollipop, wave 0)
    // or searches for a move (the others); no move is spent.
    bool applyPowerup(int prop, int x, int y);

    // Bonus time. Whether any special candy is on the board.
    bool hasPowerCandy() const;
    // Fires every special candy, scanning columns from the left and rows from the bottom: bombs
    // as the 3 x 3 blast, the others as their lines; those an earlier one took are gone by the
    // time the scan reaches them. Returns how many fired.
    int popAllPower();
    // The cells (codes x * 9 + y) of up to `leftStep` distinct pieces picked at random, in pick
    // order, to turn into exploding bombs one a move.
    std::vector<int> pickAwardCells(int leftStep) const;

    // Chocolate grows onto one plain candy next to it (the first one found); false when none
    // could grow.
    bool addQKL();

    // Places a piece in an empty board cell; false when the cell is taken or off the board.
    bool addCandy(int x, int y, int type, int stateIndex = 0);
    // The first objective slot for a piece type, -1 for none.
    int getCandySlotIndex(int type) const;
    // A coloured candy's type at (x, y); -99 for an empty cell or one off the grid.
    int getCandyType(int x, int y) const;

    bool isMoving(int x, int y) const { return board.inside(x, y) && moving[x][y]; }
    // Moves a piece, and whether it is moving, to another cell (the refill's falls).
    void movePiece(int fx, int fy, int tx, int ty);

    LevelBoard board;
    bool moving[LevelBoard::kSize][LevelBoard::kSize] = {};
    Slots slots; // the level's objectives, counted here as pieces are collected
    std::vector<PlayEvent> events;
    int score = 0;             // every point that has popped up
    int removedCount = 0;      // pieces taken off the board
    bool isQKLRemoved = false; // a chocolate was removed since the last popping tap

private:
    bool canFire(int x, int y) const;
    void event(PlayEvent e) { events.push_back(e); }
    void lineAt(int x, int y, int rotation);
    void scoreAt(int x, int y, int type, int points);
    // popChain on every piece of the line from (x, y) an effect can destroy.
    void sweep(int x, int y, int px, int py);
};

} // namespace passmode
