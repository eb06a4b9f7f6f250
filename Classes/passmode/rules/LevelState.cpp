/*
 * Numbers are copied and go stale until the next refresh; the objectives are pointed to, so they
 * must outlive their use here.
 */
#include "Classes/passmode/rules/LevelState.h"

#include "Classes/passmode/rules/LevelItem.h"

namespace passmode {

void LevelState::refresh(const LevelProgress& progress, const LevelItem& level,
                         const Slots& levelSlots) {
    score = progress.totalScore;
    oneStarScore = level.onestar;
    removedCount = progress.removedCount;
    slots = &levelSlots;
}

} // namespace passmode
