// Groups of same-coloured candies and the pieces around them, over the plain board. A group is
// a list of the cells' group codes (y * 9 + x, Cell::groupCode) in the order the fill found
// them.
#pragma once

#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/PieceType.h"

#include <vector>

namespace passmode {

inline int cellCode(int x, int y) {
    return Cell{x, y}.groupCode();
}
inline int codeX(int code) {
    return Cell::fromGroupCode(code).x;
}
inline int codeY(int code) {
    return Cell::fromGroupCode(code).y;
}

// The group of the coloured candy at (x, y): every candy of its colour reachable through
// orthogonal neighbours, iced and asleep ones too, depth first trying right, left, up, down.
// Empty unless (x, y) is a board cell holding a coloured candy.
std::vector<int> findConnectedGems(const LevelBoard& board, int x, int y);

// The pieces next to (x, y): up, right, down, left, skipping empty cells and cells off the grid.
std::vector<LevelBoard::Cell> getAroundCandies(const LevelBoard& board, int x, int y);

// The pieces bordering a group, each once, in the order its members and their neighbours
// (as above) reach them.
std::vector<LevelBoard::Cell> getBlockAroundCandies(const LevelBoard& board,
                                                    const std::vector<int>& group);

// Points for popping a group of n candies.
inline int groupPopScore(int n) {
    return 30 * n * n;
}
// The special candy a group of n leaves at the tapped cell, 0 for none.
int specialForGroup(int n);

} // namespace passmode
