// The classic board: a 10 x 10 grid of gems in five colours, filled once per stage by gems
// dropping in, emptied by tapping groups, with falling gems and closing columns. The rules need
// no screen and are tested on their own; the numbers are in ClassicRules.h, the save in
// ClassicSave.h, and `Gem` is one falling gem.
//
// The running state (ClassicState: the board, its columns and falling lists, the stage flags)
// is the current game context's, reached by these functions and the classic screen through its
// g-names (`gBoard()`, `gNumGemsInColumn()`, ...). Cells are indexed x + y * kBoardWidth, x the
// column from the left, y the row from the bottom.
//
// Between frames, every column x holds gNumGemsInColumn()[x] cells from row 0 that are a colour
// 0..4 (with its sprite) or -2 (tapped, freed by the next removal step); every cell above is -1;
// every other gem of the column is in its falling list.
//
// Everything is counted in frames: the screen calls stepBoard() once a frame, which runs the
// steps in their fixed order (removal of tapped cells, the fill, the fill-complete test, closing
// empty columns, falling, the settled test) and reports to a `BoardListener`.
#pragma once

#include "Classes/Gem.h"
#include "engine/base/Current.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

#include <vector>

constexpr int kBoardWidth = 10;
constexpr int kBoardHeight = 10;
constexpr int kNumTotalGems = kBoardWidth * kBoardHeight;
constexpr int kGemSize = 32;
constexpr int kTimeBetweenGemAdds = 8; // frames between two gems dropped into one column
constexpr int kNumGemColours = 5;

constexpr int kCellEmpty = -1;   // no gem, or its gem is falling
constexpr int kCellRemoved = -2; // tapped this frame, waiting for the removal step

// One classic game's board and stage state. The game context owns it (Classes/GameContext.h);
// the g-names below reach the current one's.
struct ClassicState {
    // Board state.
    std::vector<int> board = std::vector<int>(kNumTotalGems, kCellEmpty);
    std::vector<sugar::RefPtr<sugar::Sprite>> boardSprites =
        std::vector<sugar::RefPtr<sugar::Sprite>>(kNumTotalGems); // null: no settled gem
    std::vector<int> numGemsInColumn = std::vector<int>(kBoardWidth, 0);
    std::vector<int> timeSinceAddInColumn = std::vector<int>(kBoardWidth, 0);
    std::vector<std::vector<sugar::RefPtr<Gem>>> fallingGems =
        std::vector<std::vector<sugar::RefPtr<Gem>>>(kBoardWidth); // in the order they fell
    int currentWidth = kBoardWidth; // columns still in play; those at and right of it are empty
    bool boardChangedSinceEvaluation = true;
    bool possibleMove = false;
    bool initedBoardSprite = false;       // the initial fill is complete
    sugar::RefPtr<sugar::Node> gameLayer; // parent of every gem sprite on the board

    // Game and stage state.
    int score = 0;
    int highScore = 0;
    int currentStage = 0; // 0 for the first stage
    bool isStageInited = false;
    bool isGameOver = false;    // the stage is over: no move left
    bool isAllGameOver = false; // the game is over: a stage failed
    bool isFinishStageShown = false;
    bool gameOverStageAdded = false; // the stage that just ended was passed
    std::vector<int> leftGems;       // cells that still held gems when the stage ended
};

inline ClassicState& classicState() {
    return *sugar::Current<ClassicState>::get();
}

inline std::vector<int>& gBoard() {
    return classicState().board;
}
inline std::vector<sugar::RefPtr<sugar::Sprite>>& gBoardSprites() {
    return classicState().boardSprites;
}
inline std::vector<int>& gNumGemsInColumn() {
    return classicState().numGemsInColumn;
}
inline std::vector<int>& gTimeSinceAddInColumn() {
    return classicState().timeSinceAddInColumn;
}
inline std::vector<std::vector<sugar::RefPtr<Gem>>>& gFallingGems() {
    return classicState().fallingGems;
}
inline int& gCurrentWidth() {
    return classicState().currentWidth;
}
inline bool& gBoardChangedSinceEvaluation() {
    return classicState().boardChangedSinceEvaluation;
}
inline bool& gPossibleMove() {
    return classicState().possibleMove;
}
inline bool& gInitedBoardSprite() {
    return classicState().initedBoardSprite;
}
inline sugar::RefPtr<sugar::Node>& gGameLayer() {
    return classicState().gameLayer;
}
inline int& gScore() {
    return classicState().score;
}
inline int& gHighScore() {
    return classicState().highScore;
}
inline int& gCurrentStage() {
    return classicState().currentStage;
}
inline bool& gIsStageInited() {
    return classicState().isStageInited;
}
inline bool& gIsGameOver() {
    return classicState().isGameOver;
}
inline bool& gIsAllGameOver() {
    return classicState().isAllGameOver;
}
inline bool& gIsFinishStageShown() {
    return classicState().isFinishStageShown;
}
inline bool& gGameOverStageAdded() {
    return classicState().gameOverStageAdded;
}
inline std::vector<int>& gLeftGems() {
    return classicState().leftGems;
}

// What the frame step hands back to the screen, in the order it happens.
class BoardListener {
public:
    virtual ~BoardListener() = default;
    // Column 0 has filled: the stage is playable (save the game, enable pause).
    virtual void onBoardFilled() {}
    // The first gem that landed in this frame; later ones in the same frame stay quiet.
    virtual void onFirstLandingInFrame() {}
    // Everything has landed and no two neighbours match.
    virtual void onNoMoveLeft() {}
};

// Fresh arrays: all cells empty, no sprites, counters 0, empty falling lists; the board counts
// as changed and no move is known. Sprites already in gGameLayer are left alone.
void setupBoard();

int getIntArrayValue(const std::vector<int>& array, int i);
// The cell value, or -1 outside the board.
int getGemType(int x, int y);
int getFallingColumnCount(int x);
inline int boardIndex(int x, int y) {
    return x + y * kBoardWidth;
}

// Appends the cells of the group at (x, y), depth first from it (right, left, up, down), to
// `list` and returns it. Empty, falling and removed cells have no group.
std::vector<int>& findConnectedGems(std::vector<int>& list, int x, int y);
// The size of the group at (x, y); 0 outside the board.
int markConnectedGems(int x, int y);

// A gem taken off the board by a tap.
struct RemovedGem {
    int index;
    int colour;
    sugar::RefPtr<sugar::Sprite> sprite;
};
// Takes the group at (x, y) off the board when it has two or more gems: the cells become -2,
// the sprite entries null, the board changed. The gems come back in flood-fill order (their
// sprites still where they were); empty when there was no group and nothing changed.
std::vector<RemovedGem> takeConnectedGems(int x, int y);

// The removal step: frees the tapped cells and lets every gem above them fall.
void removeMarkedGems();
// One frame of the initial fill (only while gInitedBoardSprite is false).
void addGemsToFill();
// Closes up the empty columns (only once the fill is complete).
void collapseColumns();
// Moves every falling gem one frame; lands those that reach their column's top.
void moveFallingGems(BoardListener& listener);
// No cell waits for removal and nothing is falling.
bool isBoardSettled();
// Whether some settled gem has an orthogonal neighbour of its colour; cached while the board
// does not change.
bool findMove();

// One frame of the board, in order: removal, fill, fill-complete test, collapse, falling,
// settled test. Does nothing while the stage is not set up or is over.
void stepBoard(BoardListener& listener);

// A fresh board holding the 100 cell values (-1 or a colour, no gem above an empty cell), each
// gem settled with its sprite in gGameLayer. The fill counts as complete.
void restoreBoard(const std::vector<int>& cells);

// The cells holding a colour, rows from the top down and left to right in a row.
std::vector<int> collectLeftGems();

// A gem sprite of the colour, anchored at its bottom-left corner, not yet on any layer.
sugar::Sprite* createGemSprite(int colour);
std::string gemFrameName(int colour);

// The cell under a touch, or false when it is off the board. `areaOrigin` and `areaWidth` are
// the board area's position and unscaled width in the scene; `scale` shrinks it on short
// screens, centred.
bool cellForTouch(const sugar::Vec2& touch, const sugar::Vec2& areaOrigin, float areaWidth,
                  float scale, int& column, int& row);
// The board scale for a screen height in points: the room between the top bar (110) and the
// bottom bar (55), at most 1.
float boardScaleForScreenHeight(float height);
