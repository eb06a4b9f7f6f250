// Looking for a possible move once the board has settled: the group to hint at, or, when no two
// candies of one colour touch, a new colouring of the plain candies; five failed searches in a
// row lose the level.
#pragma once

#include "Classes/passmode/rules/BoardRules.h"

#include <vector>

namespace passmode {

class MoveSearch {
public:
    enum Outcome {
        Hint,    // `hint` holds the group to blink
        NoMatch, // show the "no match" banner, then shuffle() and search again
        Failed,  // the fifth failure in a row: the level is lost
    };
    static constexpr int kMaxNoMatch = 5;

    // The group of the first coloured candy, by columns from the left and rows from the
    // bottom, that has a neighbour of its colour (left, below, right or above); empty when no
    // move exists. Iced and asleep candies can be tapped, so they count.
    static std::vector<int> findSolution(const LevelBoard& board);

    // Gives every plain candy (and piece 7 to 10) a new colour of `colours` that does not line
    // up three, visiting cells in order so later ones see earlier ones' new colours; iced and
    // asleep candies and everything else keep theirs. A Changed event for each.
    static void shuffle(BoardRules& rules, const std::vector<int>& colours);

    // A search with its consequences for the failure count.
    Outcome search(const LevelBoard& board);

    std::vector<int> hint; // the last search's group, empty after a failed one
    int noMatchCount = 0;  // failed searches in a row
};

} // namespace passmode
