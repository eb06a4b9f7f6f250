/*
 * Runs the application's life cycle: launch, background and foreground. The launch starts
 * analytics, registers the rewards callback, configures the director and the file look-up, and
 * runs the first scene last, so that scene finds everything in place. Going to the background
 * saves the game, stops the loop, the sound and the session, and may ask the host for a reminder;
 * coming back restarts them. Rewards arrive apart from this, through the callback, and go into the
 * coin balance held by GameData.
 */
#include "host/AppDelegate.h"

#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/KTPlayC.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "host/ScreenHooks.h"

#include <algorithm>
#include <limits>

namespace {

constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
constexpr float kContentScale = 2.0f;
constexpr double kFrameInterval = 1.0 / 60;
constexpr int kSessionContinueMillis = 10000;

// The community service hands over rewards; only coins (type "1") mean something here.
void dispatchRewards(const KTRewardItem* items, int count) {
    // The balance is read again for each item, so several rewards in one batch cannot pass the
    // limit together. With a balance of 2147483600 the room is 47: a reward of 100 credits 47, and
    // a second one credits 0. A negative balance counts as 0, which keeps the room within an int.
    GameData* data = GameData::getInstance();
    for (int i = 0; i < count; ++i) {
        if (items[i].typeId != "1") continue;
        // The balance is an int: a value past what it can still hold would wrap and take the
        // player's coins away, so the credit stops at the top of the range.
        const long long room = std::numeric_limits<int>::max() -
                               static_cast<long long>(std::max(0, data->getPropCount()));
        // Widened before the comparison, so an unsigned value above the int range is not read as
        // negative.
        long long credit = items[i].value;
        if (credit > room) {
            SUGAR_LOGE(
                "host: a community reward of %u coins does not fit the balance; %lld credited",
                items[i].value, room);
            credit = room;
        }
        data->addPropCount(static_cast<int>(credit));
        updateLayerCoinsShow();
    }
}

void startAnalytics() {
    loadAnalyticsPlugin();
    // Every call on a missing plug-in is a no-op inside the wrapper.
    analyticsSetDebugMode(false);
    analyticsStartSession(s_strAppKey());
    analyticsSetCaptureExceptions(true);
    analyticsSetSessionContinueMillis(kSessionContinueMillis);
    analyticsCall("updateOnlineConfig");
    analyticsCall("setReportLocation", true);
    analyticsCall("logPageView");

    GameAnalytics::start(AppSettings::gameAnalyticsKey(), AppSettings::gameAnalyticsChannel());
    GameAnalytics::setAccount(GameAnalytics::deviceId(), GameAnalytics::kAnonymous,
                              passmode::PassGameData::getInstance()->getMaxLevel(),
                              sugar::Device::languageCode());
}

} // namespace

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

// The Chinese folder comes ahead of the English one, which stays in the list for every language.
std::vector<std::string> AppDelegate::searchPaths(bool chinese) {
    std::vector<std::string> paths{"./"};
    if (chinese) paths.push_back("share/Localized_zh");
    paths.push_back("share/Localized_en");
    return paths;
}

// Each life short of five adds 1500 seconds: 4 lives give 1500, 0 lives give 7500. The limit of 4
// also keeps the result positive, since 5 lives would give 0 and 6 would give -1500.
std::optional<int> AppDelegate::alarmDelaySeconds(int lives, bool notify) {
    if (!notify || lives > 4) return std::nullopt;
    return 7500 - 1500 * lives;
}

bool AppDelegate::didFinishLaunching() {
    startAnalytics();
    KTPlayC::setDidDispatchRewardsCallback(dispatchRewards);

    sugar::Director* director = sugar::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight);

    sugar::FileUtils* files = sugar::FileUtils::getInstance();
    std::vector<std::string> paths = searchPaths(sugar::Device::isChinese());
    director->setContentScaleFactor(kContentScale);
    files->setSearchPaths(paths);
    // Loaded once the search paths are set, as the table is named without a folder.
    files->loadFilenameLookup("fileLookup.plist");

    director->setAnimationInterval(kFrameInterval);
    director->runWithScene(firstScene());
    return true;
}

void AppDelegate::didEnterBackground() {
    // The process may end at any moment from here (a phone's host, a closed window).
    GameScene::saveRunningGame();
    sugar::Director::getInstance()->stopAnimation();
    sugar::AudioEngine* audio = sugar::AudioEngine::getInstance();
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    analyticsStopSession();

    passmode::PassGameData* progress = passmode::PassGameData::getInstance();
    // The delay travels as text: 2 lives send "4500". Without a value no message is sent.
    if (auto delay = alarmDelaySeconds(progress->getLifeCount(), progress->isNotify()))
        HostBridge::send("startAlarm", {{"delaySeconds", std::to_string(*delay)}});
}

void AppDelegate::willEnterForeground() {
    if (g_pAnalytics()) analyticsStartSession(s_strAppKey());
    sugar::Director::getInstance()->startAnimation();
    sugar::AudioEngine* audio = sugar::AudioEngine::getInstance();
    // The background pauses the music whatever the setting, so the setting has to be asked here;
    // effects resume regardless.
    if (GameData::getInstance()->isMusicOn()) audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
}
