/*
 * Finds the candies that pop together and the pieces touching them. findConnectedGems checks the
 * starting cell and hands its colour to the recursive fill; the codes it returns can go to
 * getBlockAroundCandies, which decodes each member and gathers its neighbours. The board is only
 * read, and membership is a plain search through lists of at most 81 cells.
 */
#include "Classes/passmode/rules/CandyGroups.h"

#include "Classes/passmode/rules/PieceType.h"

#include <algorithm>

namespace passmode {
namespace {

void fill(const LevelBoard& board, int x, int y, int colour, std::vector<int>& group) {
    if (!board.inside(x, y)) return;
    const auto& piece = board.pieceAt(x, y);
    if (!piece || piece->type != colour) return;
    // The group doubles as the list of visited cells. A cell has to be added before its neighbours
    // are tried, or two equal candies side by side would call each other without end.
    if (std::find(group.begin(), group.end(), cellCode(x, y)) != group.end()) return;
    group.push_back(cellCode(x, y));
    fill(board, x + 1, y, colour, group);
    fill(board, x - 1, y, colour, group);
    fill(board, x, y + 1, colour, group);
    fill(board, x, y - 1, colour, group);
}

} // namespace

std::vector<int> findConnectedGems(const LevelBoard& board, int x, int y) {
    std::vector<int> group;
    if (!board.isBoardCell(x, y)) return group;
    const auto& piece = board.pieceAt(x, y);
    if (!piece || piece->type < 1 || piece->type > 6) return group;
    fill(board, x, y, piece->type, group);
    return group;
}

std::vector<LevelBoard::Cell> getAroundCandies(const LevelBoard& board, int x, int y) {
    std::vector<LevelBoard::Cell> around;
    const LevelBoard::Cell cells[4] = {{x, y + 1}, {x + 1, y}, {x, y - 1}, {x - 1, y}};
    for (const auto& c : cells)
        if (board.inside(c.x, c.y) && board.pieceAt(c.x, c.y)) around.push_back(c);
    return around;
}

std::vector<LevelBoard::Cell> getBlockAroundCandies(const LevelBoard& board,
                                                    const std::vector<int>& group) {
    std::vector<LevelBoard::Cell> out;
    for (int code : group)
        for (const auto& c : getAroundCandies(board, codeX(code), codeY(code))) {
            // The group (3, 3), (4, 3), (4, 4) reaches (3, 4) from both ends, but it is listed
            // once.
            bool member = std::find(group.begin(), group.end(), cellCode(c.x, c.y)) != group.end();
            if (!member && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        }
    return out;
}

int specialForGroup(int n) {
    // The largest size is tested first: 8 or 9 gives POWER_BZ, 5 to 7 gives POWER_S, 4 or fewer
    // gives nothing.
    if (n >= 10) return piece::POWER_CS;
    if (n >= 8) return piece::POWER_BZ;
    if (n >= 5) return piece::POWER_S;
    return 0;
}

} // namespace passmode
