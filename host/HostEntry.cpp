#include "host/HostEntry.h"

#include "Classes/GameData.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/ShareCallback.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/TextureCache.h"
#include "host/AppDelegate.h"

#include <memory>

namespace {

std::unique_ptr<AppDelegate> gApplication;
int gApplicationsCreated = 0;

} // namespace

void HostEntry::rendererInit(int width, int height) {
    sugar::Director* director = sugar::Director::getInstance();
    if (gApplication) {
        // The surface was lost and made again: the textures went with it.
        sugar::TextureCache::getInstance()->reloadAllTextures();
        sugar::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
        return;
    }
    director->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    gApplication = std::make_unique<AppDelegate>();
    ++gApplicationsCreated;
    if (!gApplication->didFinishLaunching()) SUGAR_LOGE("host: the launch sequence failed");
}

AppDelegate* HostEntry::application() {
    return gApplication.get();
}

int HostEntry::applicationsCreated() {
    return gApplicationsCreated;
}

void HostEntry::enterBackground() {
    sugar::Application::notifyEnterBackground();
}

void HostEntry::enterForeground() {
    sugar::Application::notifyEnterForeground();
}

void HostEntry::awardApkCoins(const std::string& apkkey, int apkcoins) {
    if (apkkey.empty()) {
        SUGAR_LOGW("host: awardApkCoins without an app key ignored (%d coins)", apkcoins);
        return;
    }
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // The app's key is a settings key of its own; one that already holds a number or a text is
    // one of the game's values (a key "prop" would overwrite the coin balance), not an app's.
    for (const sugar::UserDefault::Entry& entry : store->entries()) {
        if (entry.key == apkkey && entry.type != sugar::UserDefault::Type::Boolean) {
            SUGAR_LOGE("host: awardApkCoins with the key '%s' of a game setting ignored",
                       apkkey.c_str());
            return;
        }
    }
    if (store->getBoolForKey(apkkey.c_str(), false)) return;
    GameData::getInstance()->addPropCount(apkcoins);
    store->setBoolForKey(apkkey.c_str(), true);
    GameAnalytics::onReward(apkcoins, "下载推荐");
}

void HostEntry::addCoins(int coins) {
    GameData::getInstance()->addPropCount(coins);
    GameAnalytics::onReward(coins, "积分墙");
}

void HostEntry::onShareStart() {}

void HostEntry::onShareComplete(int platform, int err, const std::string& message) {
    (void)platform; // which network carried the share makes no difference to the game
    ShareCallback::notifyAll(err, message);
}

void HostEntry::shutdown() {
    gApplication.reset();
}
