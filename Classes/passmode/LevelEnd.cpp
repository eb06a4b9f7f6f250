/*
 * Applies what a level's first move, its quitting and its end do to lives, unlocked levels, best
 * scores and analytics. The first move and the judgement arrive through the shared
 * gameLevelRecords() object, which forwards them to startFirstMove() and judgeFinish(). The life
 * taken at the first move and the one given back in storeWin() hang on the same comparison with
 * getMaxLevel(), so the two match only while that number stays put during the level. LevelProgress
 * carries isFirstMoved from the first move to quitLevel().
 */
#include "Classes/passmode/LevelEnd.h"

#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/LevelItem.h"

#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/UserDefault.h"

namespace passmode {

namespace {

// The life back, the next level and the best score in one commit; false when the store kept
// none of them (logged).
bool storeWin(int stageid, int totalScore) {
    PassGameData* store = PassGameData::getInstance();
    // The writes below are gathered in the batch and stand or fall together at commit().
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    // This test has to come before setMaxLevel(): with level 7 the newest, 7 == 7 returns the
    // life, but once the maximum is 8 the comparison would fail and the life would be lost.
    if (stageid == store->getMaxLevel()) {
        // The life its first move took comes back: a won attempt costs none.
        store->addLifeCount(1);
    }
    store->updateLifeCount();
    // Replaying level 3 with level 7 unlocked gives 7 < 4, so the maximum does not drop. The
    // answer is kept for the report after the commit, when the same comparison would be false.
    const bool unlocks = store->getMaxLevel() < stageid + 1;
    if (unlocks) store->setMaxLevel(stageid + 1);
    // An equal score writes nothing.
    if (totalScore > store->getLevelMaxScore(stageid)) {
        store->setLevelMaxScore(stageid, totalScore);
    }
    if (!batch.commit()) {
        SUGAR_LOGE("level %d: the store could not keep the win: the next level stays locked and "
                   "the best score and lives are as they were",
                   stageid);
        return false;
    }
    if (unlocks)
        GameAnalytics::setAccount(GameAnalytics::deviceId(), GameAnalytics::kAnonymous, stageid + 1,
                                  sugar::Device::languageCode());
    return true;
}

} // namespace

std::string levelMissionName(int stageid) {
    return "level" + std::to_string(stageid);
}

std::string stageMissionName(int stageid) {
    return "mission" + std::to_string(stageid);
}

LevelJudgement judgeFinish(LevelProgress& progress, const LevelItem& level, const Slots& slots) {
    LevelJudgement judgement = judgeLevel(progress, level, slots);
    if (judgement.next == LevelEndStep::GoOn) {
        return judgement;
    }
    progress.enter(LevelPhase::End);
    const int stageid = level.stageid;
    // The event name carries the level, as in "game_finish_score_12". It goes out before the win
    // is stored, so "success" tells the judgement and not whether the store kept it.
    analyticsLogEvent("game_finish_score_" + std::to_string(stageid),
                      {{"__ct__", std::to_string(progress.totalScore)},
                       {"success", judgement.success ? "true" : "false"},
                       {"step", std::to_string(progress.usedStep)},
                       {"prop", std::to_string(progress.propUsage)},
                       {"star", std::to_string(judgement.stars)}});
    if (judgement.success) {
        judgement.stored = storeWin(stageid, progress.totalScore);
    } else {
        analyticsLogEvent("game_finish_fail", {{"level", std::to_string(stageid)}});
        // Only the "mission<n>" name is reported here; "level<n>" follows from reportStageFail()
        // when the fail dialog opens.
        GameAnalytics::onMissionFailed(stageMissionName(stageid), "fail");
    }
    return judgement;
}

bool startFirstMove(LevelProgress& progress, int stageid) {
    if (progress.isFirstMoved) {
        return false;
    }
    progress.isFirstMoved = true;
    PassGameData* store = PassGameData::getInstance();
    // Replaying an older level is free, and storeWin() accordingly returns no life for one.
    if (stageid == store->getMaxLevel()) {
        store->addLifeCount(-1);
    }
    GameAnalytics::onMissionBegin(levelMissionName(stageid));
    GameAnalytics::onMissionBegin(stageMissionName(stageid));
    return true;
}

// Lives are not touched here, so a life taken by the first move stays spent after quitting.
QuitStep quitLevel(const LevelProgress& progress, int stageid) {
    if (!progress.isFirstMoved) {
        return QuitStep::LevelMap;
    }
    GameAnalytics::onMissionFailed(levelMissionName(stageid), "quit");
    GameAnalytics::onMissionFailed(stageMissionName(stageid), "quit");
    return QuitStep::QuitDialog;
}

LevelRecords& gameLevelRecords() {
    struct GameRecords : LevelRecords {
        void firstMove(LevelProgress& progress, int stageid) override {
            startFirstMove(progress, stageid);
        }
        LevelJudgement judge(LevelProgress& progress, const LevelItem& level,
                             const Slots& slots) override {
            return judgeFinish(progress, level, slots);
        }
    };
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. It has no fields; everything it works on comes in as arguments.
    static GameRecords records;
    return records;
}

void reportStageWin(int stageid) {
    GameAnalytics::onMissionCompleted(levelMissionName(stageid));
    GameAnalytics::onMissionCompleted(stageMissionName(stageid));
}

void reportStageFail(int stageid) {
    GameAnalytics::onMissionFailed(levelMissionName(stageid), "fail");
}

} // namespace passmode
