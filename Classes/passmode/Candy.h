// One piece of an adventure board: a coloured candy, a special candy, an obstacle or a piece to
// collect. It knows its cell, its piece type and its state and answers what the rules ask of a
// single piece; anything involving other cells is the level scene's.
//
// Every image is a frame of "share/candy.plist", which must be loaded before pieces are made.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

#include <string>

namespace passmode {

class Candy : public sugar::Sprite {
public:
    // Piece types: colours 1 to 6, the three special candies, obstacles, pieces to collect.
    static constexpr int POWER_S = 1001;  // clears its column
    static constexpr int POWER_BZ = 1002; // clears its row and column
    static constexpr int POWER_CS = 1003; // clears its row, column and both diagonals
    static constexpr int COOKIE = 1007;
    static constexpr int COOKIE_LAYERED = 1008;
    static constexpr int COOKIE_BLOCK = 1009;
    static constexpr int BREAD = 1021;
    static constexpr int BREAD_LAYERED = 1022;
    static constexpr int BREAD_HARD = 1023;
    static constexpr int QKL = 1031;      // chocolate that spreads over plain candies
    static constexpr int XR_FIRST = 1101; // 1101 to 1106: brought down to an exit cell
    static constexpr int XR_LAST = 1106;
    static constexpr int ICE = 1201; // only an objective and its icon
    static constexpr int CAKE = 1301;
    static constexpr int DONUT = 1302;

    // States of a coloured candy.
    static constexpr int STATE_ICED = -1;
    static constexpr int STATE_PLAIN = 0;
    static constexpr int STATE_ASLEEP = 1;

    // The tag of the ice laid over an iced candy.
    static constexpr int kIceTag = 100;

    // A new piece, or null (logged) when its frame is not loaded (for an iced candy: its plain
    // frame).
    static Candy* create(int type, int stateIndex);
    bool init(int type, int stateIndex);
    ~Candy() override;

    const char* kind() const override { return "Candy"; }

    // Changes piece and state and shows the matching frame; an iced coloured candy gets the
    // ice laid over its plain frame, any other coloured state loses it.
    void setType(int type, int stateIndex);
    // The frame a piece of that type and state shows.
    static std::string getSpriteName(int type, int stateIndex);

    bool isNormalType() const { return type >= 1 && type <= 6; }
    // Types 1 to 10: pieces drawn like candies, which the first fill keeps from lining up.
    bool isMatchThreeType() const { return type >= 1 && type <= 10; }
    bool isCanMatchType() const { return isMatchThreeType(); }
    bool isPowerType() const { return type == POWER_S || type == POWER_BZ || type == POWER_CS; }
    // Whether the piece falls into an empty cell below it.
    bool canMove() const { return canMove(type, stateIndex); }
    // Whether a special candy's effect or the hammer destroys it.
    bool canBePowerPop() const { return canBePowerPop(type); }
    // Whether taking it off the board counts for an objective of its type.
    bool isFinalState() const { return isFinalState(type, stateIndex); }
    // The same answers for a piece that has no sprite (the rules' plain board).
    static bool canMove(int type, int stateIndex);
    static bool canBePowerPop(int type);
    static bool isFinalState(int type, int stateIndex);

    // The cell index on the 9 x 9 board: x * 9 + y.
    int getIdx() const { return getX() * 9 + getY(); }
    int getX() const { return static_cast<int>(gridPos.x); }
    int getY() const { return static_cast<int>(gridPos.y); }
    bool operator==(const Candy& other) const { return getIdx() == other.getIdx(); }

    void setNumber(int n) { number = n < 0 ? 0 : n; }
    int getNumber() const { return number; }
    void addNumber(int delta) { setNumber(number + delta); }

    // The removal animation (0.3 s: fading in while shrinking to nothing), then the piece takes
    // itself off its parent. The caller clears the board cell.
    void remove();

    int isMoving = 0;    // 1 while it falls or slides
    sugar::Vec2 gridPos; // board cell: x column from the left, y row from the bottom
    int type = 0;
    int stateIndex = 0;
    int number = 0; // extra count for an objective when it leaves the board
};

} // namespace passmode
