// What the out-of-moves and quit dialog is told of the running level: its score, the one-star
// score, the pieces removed and the objectives. The game scene owns one and refreshes it each
// time a dialog asks.
#pragma once

#include "Classes/passmode/rules/LevelProgress.h"

namespace passmode {

class LevelState {
public:
    // Takes the level's numbers as they are now; the objectives are the level's own (its
    // rules'), not a copy.
    void refresh(const LevelProgress& progress, const LevelItem& level, const Slots& levelSlots);

    int score = 0;
    int oneStarScore = 0;
    int removedCount = 0;
    const Slots* slots = nullptr;
};

} // namespace passmode
