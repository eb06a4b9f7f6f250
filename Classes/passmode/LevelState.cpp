/*
 * Copies the scores and removed count but keeps only the address of the slots, which must outlive
 * their use here.
 */
#include "Classes/passmode/LevelState.h"

#include "Classes/passmode/LevelItem.h"

namespace passmode {

void LevelState::refresh(const LevelProgress& progress, const LevelItem& level,
                         const Slots& levelSlots) {
    score = progress.totalScore;
    oneStarScore = level.onestar;
    removedCount = progress.removedCount;
    slots = &levelSlots;
}

} // namespace passmode
