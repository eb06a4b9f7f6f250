/*
 * Runs the dialog shown after a won level: loading sets the title, entering sets the score and
 * schedules the star reveals, and button clicks or a finished share drive the rest. Level, stars,
 * lives and coins come from the shared PassGameData, so its current level must still be the one
 * just won until a button moves it on. The screen underneath is reached through screenRole(),
 * which is checked for null before use.
 */
#include "Classes/passmode/GameWinLayer.h"

#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"

namespace passmode {

namespace {

constexpr const char* kStarParticle = "share/particle/shanliang.plist";
constexpr const char* kStarSound = "sounds/star.wav";
constexpr int kStarCount = 3;

} // namespace

GameWinLayer* GameWinLayer::getLayer(int) {
    return Screen::getLayer();
}

void GameWinLayer::onLoaded() {
    setUpButtons();
    if (lbTitle_)
        lbTitle_->setString(localizedTextWithNumber(
            "game_win_level", PassGameData::getInstance()->getCurrentLevel()));
}

void GameWinLayer::onEnter() {
    Screen::onEnter();
    PassGameData* data = PassGameData::getInstance();
    if (lbScore_) {
        // This play's score; over a screen that keeps none, the level's best.
        const LevelPlay* play = screenRole();
        // A negative levelScore() means the screen keeps no score, so 0 still counts as a real
        // result and is shown.
        const int score = play && play->levelScore() >= 0
                              ? play->levelScore()
                              : data->getLevelMaxScore(data->getCurrentLevel());
        lbScore_->setString(localizedTextWithNumber("game_win_score", score));
        lbScore_->setVisible(true);
    }
    if (!starLayer_) return;
    // The level's best result, so a weaker replay still shows the stars once earned.
    const int stars = data->getLevelStars(data->getCurrentLevel());
    // Stars are found by tags 0 to 2 and a missing one is skipped. Hiding them first leaves only
    // the earned ones to appear.
    for (int i = 0; i < kStarCount; ++i)
        if (sugar::Node* star = starLayer_->getChildByTag(i)) star->setVisible(false);
    for (int i = 0; i < stars && i < kStarCount; ++i) {
        // With kStarDelay at 0.3, stars 0, 1 and 2 appear 0.3, 0.6 and 0.9 seconds after entering.
        // A stored count above kStarCount is cut off by the loop condition.
        runAction(sugar::Sequence::create({
            sugar::DelayTime::create(i * kStarDelay + kStarDelay),
            sugar::CallFunc::create([this, i] { onShowStar(i); }),
        }));
    }
}

void GameWinLayer::onShowStar(int index) {
    if (!starLayer_) return;
    sugar::Node* star = starLayer_->getChildByTag(index);
    if (!star) return;
    star->setVisible(true);
    sugar::ParticleSystem* sparkle = sugar::ParticleSystem::create(kStarParticle);
    // The sparkle removes itself once it has played out, since no pointer to it is kept for a
    // later cleanup.
    sparkle->setAutoRemoveOnFinish(true);
    // Star and sparkle share starLayer_ as parent, so the position needs no conversion.
    sparkle->setPosition(star->getPosition());
    starLayer_->addChild(sparkle, 1);
    playSound(kStarSound);
}

void GameWinLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (clickedTag(sender)) {
    case kTagMap:
        removeFromParent();
        showLevelMap();
        break;
    case kTagNext:
        playNextLevel();
        break;
    case kTagReplay:
        analyticsLogEvent("game_win_click", {{"type", "replay"}});
        playCurrentLevel();
        break;
    default:
        break;
    }
}

void GameWinLayer::playNextLevel() {
    PassGameData* data = PassGameData::getInstance();
    const int next = data->getCurrentLevel() + 1;
    // A level the win did not unlock (the store could not keep it) is out of reach, and so
    // is the newest without a life: only it costs one.
    if (next > data->getMaxLevel() || (next == data->getMaxLevel() && data->getLifeCount() < 1)) {
        showLevelMap();
        return;
    }
    analyticsLogEvent("game_win_click", {{"type", "next"}});
    // Set before the branch, so a level past kPlayableLevels is already the current one when the
    // map opens.
    data->setCurrentLevel(next);
    if (next > LevelLayer::kPlayableLevels)
        showLevelMap();
    else
        playCurrentLevel();
}

void GameWinLayer::onUmShared(int code, const std::string&) {
    if (code != 200) return;
    PassGameData* data = PassGameData::getInstance();
    const int level = data->getCurrentLevel();
    if (data->isLevelShared(level)) return;
    // The coins and the mark that they were paid in one commit.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    data->addCoinsCount(kShareCoins);
    data->setIsLevelShared(level, true);
    // Without a successful commit the coin display is not refreshed and no reward is reported.
    if (!batch.commit()) return;
    if (LevelPlay* play = screenRole()) play->updateCoins();
    GameAnalytics::onReward(kShareCoins, kShareRewardReason);
}

} // namespace passmode
