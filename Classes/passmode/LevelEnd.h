// How an adventure level ends, and what its first move and its quitting cost: what a judged
// level stores (a win: the next level unlocked, the best score, the life of the newest level
// given back) and the analytics each step reports; the judgement itself is
// rules/LevelJudgement.h. The level flow calls these through gameLevelRecords(), the game
// scene the rest at the matching moments.
#pragma once

#include "Classes/passmode/rules/LevelFlow.h"
#include "Classes/passmode/rules/LevelJudgement.h"
#include "Classes/passmode/rules/LevelProgress.h"

#include <string>

namespace passmode {

// The game-analytics missions of a level: "level<n>" and "mission<n>".
std::string levelMissionName(int stageid);
std::string stageMissionName(int stageid);

// The judgement at a turn end (judgeLevel). With moves left nothing changes and GoOn comes
// back. Otherwise the level end begins (`poping`), the level's score is reported, and a win
// stores its effects in the progress store before the banner: the newest level gives its life
// back, the next level is unlocked (and reported as the player's level), a higher score becomes
// the best, all in one commit. A win the store cannot keep changes none of them and is logged;
// its judgement says so (`stored` false) and reports no new level.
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

// The game's level records for its LevelFlow: the first move is startFirstMove, the judgement
// judgeFinish.
LevelRecords& gameLevelRecords();

// What the win and fail dialogs report as they open.
void reportStageWin(int stageid);
void reportStageFail(int stageid);

} // namespace passmode
