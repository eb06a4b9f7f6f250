// The judgement of an adventure level at a turn end with no moves left: won when every objective
// is met, its stars, and what the screen shows next. Only reads; what a judged level stores and
// reports is LevelEnd's (Classes/passmode/LevelEnd.h).
#pragma once

#include "Classes/passmode/rules/LevelProgress.h"

namespace passmode {

// What the scene shows after a judgement.
enum class LevelEndStep {
    GoOn,             // moves are left: no judgement, play goes on
    WinBanner,        // the finish banner, then the win dialog
    FailBanner,       // the fail banner, then the fail dialog
    OutOfMovesDialog, // the offer of more moves (levels after the first four)
};

struct LevelJudgement {
    LevelEndStep next = LevelEndStep::GoOn;
    bool success = false;
    int stars = 0;
    // A win whose effects (the next level, the best score, the life back) the store kept; false
    // when its commit failed and none of them is kept. Always true for what is not a stored win.
    bool stored = true;
};

// First level whose failure offers more moves instead of the fail banner.
constexpr int kFirstLevelWithMoreMovesOffer = 5;

// The judgement alone, from what the level stands at: with moves left GoOn; otherwise won when
// every objective is met, the stars of the score against the row's star scores, and what the
// scene shows next. It only reads, stores and reports nothing, so the tools that play levels
// off the main thread judge them with it.
LevelJudgement judgeLevel(const LevelProgress& progress, const LevelItem& level,
                          const Slots& slots);

} // namespace passmode
