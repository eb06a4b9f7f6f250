// The adventure board's pieces as plain data: the piece types, the states of a coloured candy,
// the questions the rules ask of one piece, and the board's cells with their two codes. The
// rules include this alone; Candy (the sprite) takes its names from here.
#pragma once

namespace passmode {
namespace piece {

// Piece types: colours 1 to 6, the three special candies, obstacles, pieces to collect.
inline constexpr int POWER_S = 1001;  // clears its column
inline constexpr int POWER_BZ = 1002; // clears its row and column
inline constexpr int POWER_CS = 1003; // clears its row, column and both diagonals
inline constexpr int COOKIE = 1007;
inline constexpr int COOKIE_LAYERED = 1008;
inline constexpr int COOKIE_BLOCK = 1009;
inline constexpr int BREAD = 1021;
inline constexpr int BREAD_LAYERED = 1022;
inline constexpr int BREAD_HARD = 1023;
inline constexpr int QKL = 1031;      // chocolate that spreads over plain candies
inline constexpr int XR_FIRST = 1101; // 1101 to 1106: brought down to an exit cell
inline constexpr int XR_LAST = 1106;
inline constexpr int ICE = 1201; // only an objective and its icon
inline constexpr int CAKE = 1301;
inline constexpr int DONUT = 1302;

// States of a coloured candy.
inline constexpr int STATE_ICED = -1;
inline constexpr int STATE_PLAIN = 0;
inline constexpr int STATE_ASLEEP = 1;

constexpr bool isNormalType(int type) {
    return type >= 1 && type <= 6;
}
// Types 1 to 10: pieces drawn like candies, which the first fill keeps from lining up.
constexpr bool isMatchThreeType(int type) {
    return type >= 1 && type <= 10;
}
constexpr bool isPowerType(int type) {
    return type == POWER_S || type == POWER_BZ || type == POWER_CS;
}
// Whether the piece falls into an empty cell below it.
constexpr bool canMove(int type, int stateIndex) {
    if (isNormalType(type)) return stateIndex != STATE_ICED;
    return isPowerType(type) || (type >= XR_FIRST && type <= XR_LAST) || type == CAKE ||
           type == DONUT;
}
// Whether a special candy's effect or the hammer destroys it.
constexpr bool canBePowerPop(int type) {
    switch (type) {
    case POWER_S:
    case POWER_BZ:
    case POWER_CS:
    case COOKIE:
    case COOKIE_LAYERED:
    case BREAD:
    case BREAD_LAYERED:
    case BREAD_HARD:
    case QKL:
        return true;
    default:
        return isNormalType(type);
    }
}
// Whether taking it off the board counts for an objective of its type.
constexpr bool isFinalState(int type, int stateIndex) {
    if (type == 7) return stateIndex >= 2;
    if (type == 13) return stateIndex >= 3;
    if (type == 11) return stateIndex >= 0;
    if (type < 7) return stateIndex >= 0;
    if (type == COOKIE) return stateIndex <= 0;
    if (type >= XR_FIRST && type <= XR_LAST) return stateIndex == 0;
    if (type == ICE) return stateIndex <= 0;
    if (type == CAKE || type == DONUT) return stateIndex == 0;
    return isPowerType(type);
}

} // namespace piece

// A cell of the 9 x 9 board: x the column from the left, y the row from the bottom. Two codes
// of a cell in one int are in use: the board's x * 9 + y (Candy::getIdx, the score labels'
// tags, bonus-time cells) and the groups' y * 9 + x (CandyGroups, a group's cells in
// BoardRules), which orders cells row by row as the fill finds them.
struct Cell {
    int x = 0, y = 0;

    constexpr int boardCode() const { return x * 9 + y; }
    static constexpr Cell fromBoardCode(int code) { return {code / 9, code % 9}; }
    constexpr int groupCode() const { return y * 9 + x; }
    static constexpr Cell fromGroupCode(int code) { return {code % 9, code / 9}; }
    constexpr bool operator==(const Cell&) const = default;
};

} // namespace passmode
