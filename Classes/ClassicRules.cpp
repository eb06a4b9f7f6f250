#include "Classes/ClassicRules.h"

#include "Classes/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdio>

int groupScore(int n) {
    return 5 * n * n;
}

int gemScoreInGroup(int n) {
    return 5 * n;
}

int getStageTarget(int stage) {
    static constexpr int kTargets[] = {1000, 3000, 6000, 8000, 10000, 13000, 15000, 17000, 20000};
    if (stage < 0) return kTargets[0];
    if (stage <= 8) return kTargets[stage];
    return 4000 * stage - 12000;
}

int leftGemBonus(int left) {
    return std::max(0, 2000 - 20 * left * left);
}

bool isStagePassed(int stage, int score, int bonus) {
    return score + bonus >= getStageTarget(stage);
}

std::string missionName(int stage) {
    char name[32];
    std::snprintf(name, sizeof name, "mission%03d", stage);
    return name;
}

const char* praiseFrameForGroup(int n) {
    if (n >= 11) return "text/jingdai.png";
    if (n >= 9) return "text/god.png";
    if (n >= 5) return "text/beautiful.png";
    return nullptr;
}

int candyBowlCapacity(int coins) {
    return (coins / 5 + 1) * 200;
}

int candyBowlPercent(int candy, int coins) {
    const int capacity = (coins / 5) * 200 + 200;
    // Only a damaged store holds a balance of -5 or less: there is no bowl to fill then.
    if (capacity <= 0) {
        SUGAR_LOGE("candy bowl: a balance of %d coins has no bowl; the gauge shows it empty",
                   coins);
        return 0;
    }
    return static_cast<int>(static_cast<long long>(candy) * 100 / capacity);
}

bool addCandyToBowl() {
    GameData* data = GameData::getInstance();
    data->addCollectCandyCount(1);
    if (data->getCollectCandyCount() < candyBowlCapacity(data->getPropCount())) return false;
    // The coin and the emptied bowl in one commit: a kill between them would pay twice.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    data->addPropCount(1);
    data->setCollectCandyCount(0);
    return batch.commit();
}

bool storeHighScore(int score) {
    GameData* data = GameData::getInstance();
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // The best score, the award flag and the coins in one commit: a kill between the flag and
    // the coins would lose the award.
    sugar::UserDefault::Batch batch(*store);
    if (data->getHighScore() == 0) store->setBoolForKey(kNewHighScoreAwardedKey, true);
    data->setHighScore(score);
    if (store->getBoolForKey(kNewHighScoreAwardedKey, false)) return false;
    store->setBoolForKey(kNewHighScoreAwardedKey, true);
    data->addPropCount(kHighScoreAward);
    return batch.commit();
}
