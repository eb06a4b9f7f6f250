// How an adventure level ends, and what its first move and its quitting cost: the judgement at a
// turn end with no moves left, what a win stores (the next level unlocked, the best score, the
// life of the newest level given back), and the analytics each step reports. The game scene
// calls these at the matching moments and plays the banners and dialogs they name.
#pragma once

#include "Classes/passmode/LevelProgress.h"

#include <string>

namespace passmode {

// The game-analytics missions of a level: "level<n>" and "mission<n>".
std::string levelMissionName(int stageid);
std::string stageMissionName(int stageid);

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
};

// First level whose failure offers more moves instead of the fail banner.
constexpr int kFirstLevelWithMoreMovesOffer = 5;

// The judgement alone, from what the level stands at: with moves left GoOn; otherwise won when
// every objective is met, the stars of the score against the row's star scores, and what the
// scene shows next. It only reads, stores and reports nothing, so the tools that play levels
// off the main thread judge them with it.
LevelJudgement judgeLevel(const LevelProgress& progress, const LevelItem& level,
                          const Slots& slots);

// The judgement at a turn end (judgeLevel). With moves left nothing changes and GoOn comes
// back. Otherwise the level end begins (`poping`), the level's score is reported, and a win
// stores its effects in the progress store before the banner: the newest level gives its life
// back, the next level is unlocked (and reported as the player's level), a higher score becomes
// the best.
LevelJudgement judgeFinish(LevelProgress& progress, const LevelItem& level, const Slots& slots);

// The first popping tap of the level; later calls do nothing and return false. Playing the
// newest unlocked level costs a life here; both missions are reported begun.
bool startFirstMove(LevelProgress& progress, int stageid);

// Where the pause dialog's back action leads.
enum class QuitStep {
    LevelMap,   // nothing played yet: straight back, free
    QuitDialog, // the quit confirmation; both missions are reported failed ("quit")
};
QuitStep quitLevel(const LevelProgress& progress, int stageid);

// What the win and fail dialogs report as they open.
void reportStageWin(int stageid);
void reportStageFail(int stageid);

} // namespace passmode
