// One row of the level catalogue: a level's number, move budget, star thresholds, objectives,
// colours and stage type. A plain value: the catalogue keeps its rows for the game context, a
// level flow its own copy.
#pragma once

#include <optional>
#include <string>

namespace passmode {

// A row made with `{}` has every number 0, no objectives, no colours and stage type 1.
class LevelItem {
public:
    int stageid = 0;   // the level number
    int move = 0;      // moves allowed
    int onestar = 0;   // score for one star
    int twostar = 0;   // score for two stars
    int threestar = 0; // score for three stars; also the scale of the score bar
    // Objectives: "candyType,count" pairs separated by commas; none when the row has none.
    std::optional<std::string> target;
    // The colours new candies take, separated by commas (a colour written twice is twice as
    // likely); none when the row has none.
    std::optional<std::string> candy;
    int stagetype = 1; // 1 ordinary; 2 some falling candies arrive asleep; others act as 1
};

// Stars earned by a best score: 3 at `threestar` or more, else 2 at `twostar`, else 1 at
// `onestar`, else 0.
int starsForScore(int bestScore, int onestar, int twostar, int threestar);
// The same with the thresholds of a catalogue row.
int starsForScore(int bestScore, const LevelItem& level);

} // namespace passmode
