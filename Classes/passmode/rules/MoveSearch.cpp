/*
 * Finds a group to tap, recolours the board when there is none, and counts failures in a row.
 * Searching never shuffles by itself: the caller shuffles after NoMatch and searches again, and
 * the count survives the shuffle.
 */
#include "Classes/passmode/rules/MoveSearch.h"

#include "Classes/passmode/rules/CandyGroups.h"

namespace passmode {

std::vector<int> MoveSearch::findSolution(const LevelBoard& board) {
    auto typeAt = [&board](int x, int y) {
        // Empty and outside cells read as -99, which equals no colour, so the neighbour tests
        // below need no edge checks.
        return board.inside(x, y) && board.pieces[x][y] ? board.pieces[x][y]->type : -99;
    };
    for (int x = 0; x < LevelBoard::kSize; ++x)
        for (int y = 0; y < LevelBoard::kSize; ++y) {
            int type = typeAt(x, y);
            if (type < 1 || type > 6) continue;
            if (typeAt(x - 1, y) == type || typeAt(x, y - 1) == type || typeAt(x + 1, y) == type ||
                typeAt(x, y + 1) == type)
                return findConnectedGems(board, x, y);
        }
    return {};
}

void MoveSearch::shuffle(BoardRules& rules, const std::vector<int>& colours) {
    LevelBoard& board = rules.board;
    for (int x = 0; x < LevelBoard::kSize; ++x)
        for (int y = 0; y < LevelBoard::kSize; ++y) {
            auto& piece = board.pieces[x][y];
            // Types from 11 up cover special candies and obstacles; a nonzero state is an iced or
            // asleep candy.
            if (!piece || piece->type >= 11 || piece->stateIndex != 0) continue;
            std::array<bool, 8> excluded = board.fillExclusions(x, y);
            int colour = randomCandyType(colours, excluded.data());
            if (colour == 0) return; // no colours: logged, the board stays as it is
            *piece = LevelBoard::Piece{colour, 0};
            rules.events.push_back({.kind = PlayEvent::Changed, .x = x, .y = y, .type = colour});
        }
}

MoveSearch::Outcome MoveSearch::search(const LevelBoard& board) {
    hint = findSolution(board);
    if (!hint.empty()) {
        noMatchCount = 0;
        return Hint;
    }
    ++noMatchCount;
    // Failures one to four give NoMatch and the fifth gives Failed.
    return noMatchCount >= kMaxNoMatch ? Failed : NoMatch;
}

} // namespace passmode
