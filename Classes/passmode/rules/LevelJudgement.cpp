/*
 * Judges a level from its counters and objectives without changing either, leaving the caller to
 * act on the returned step.
 */
#include "Classes/passmode/rules/LevelJudgement.h"

#include "Classes/passmode/rules/LevelItem.h"

namespace passmode {

LevelJudgement judgeLevel(const LevelProgress& progress, const LevelItem& level,
                          const Slots& slots) {
    LevelJudgement judgement;
    if (progress.leftStep != 0) {
        return judgement;
    }
    // Stars depend on score alone, so a level with unmet objectives can still report some.
    judgement.success = isTargetFinished(slots);
    judgement.stars = starsForScore(progress.totalScore, level);
    if (judgement.success) {
        judgement.next = LevelEndStep::WinBanner;
    } else {
        judgement.next = level.stageid >= kFirstLevelWithMoreMovesOffer
                             ? LevelEndStep::OutOfMovesDialog
                             : LevelEndStep::FailBanner;
    }
    return judgement;
}

} // namespace passmode
