/*
 * Keeps the build settings in the current game context and gives static access to them. The macros
 * supply fallback values at compile time, the Settings constructor copies them into each new set,
 * and the getters and setters then work on the current set. The service address goes through
 * withSlash on both ways in, so serviceUrl can join a path to it without looking for a separator.
 */
#include "Classes/bridge/AppSettings.h"

#include "Classes/bridge/HostServices.h"

#ifndef WUNDO_ANALYTICS_APP_KEY
#define WUNDO_ANALYTICS_APP_KEY ""
#endif
#ifndef WUNDO_GAME_ANALYTICS_KEY
#define WUNDO_GAME_ANALYTICS_KEY "5C9D4B1E3A70F6D2E8C4B9051A3D7E6F"
#endif
#ifndef WUNDO_GAME_ANALYTICS_CHANNEL
#define WUNDO_GAME_ANALYTICS_CHANNEL "App Store"
#endif
#ifndef WUNDO_SERVICE_URL
#define WUNDO_SERVICE_URL "http://127.0.0.1:8765/"
#endif
#ifndef WUNDO_COUPON_COINS_CEILING
#define WUNDO_COUPON_COINS_CEILING 1000
#endif

namespace {

// Adds at most one slash and leaves an empty text empty: ".../api" becomes ".../api/", and
// serviceUrl("checkin.php") then gives ".../api/checkin.php".
std::string withSlash(std::string url) {
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// Looked up on each call, not cached, because the current game context can change between calls.
HostServices::Settings& settings() {
    return hostServices().settings;
}

} // namespace

// Runs whenever a HostServices is made, so a value changed in one game context does not carry over
// to the next.
HostServices::Settings::Settings()
    : analyticsAppKey(WUNDO_ANALYTICS_APP_KEY), gameAnalyticsKey(WUNDO_GAME_ANALYTICS_KEY),
      gameAnalyticsChannel(WUNDO_GAME_ANALYTICS_CHANNEL),
      serviceBaseUrl(withSlash(WUNDO_SERVICE_URL)), couponCoinsCeiling(WUNDO_COUPON_COINS_CEILING) {
}

std::string AppSettings::analyticsAppKey() {
    return settings().analyticsAppKey;
}

void AppSettings::setAnalyticsAppKey(const std::string& key) {
    settings().analyticsAppKey = key;
}

std::string AppSettings::gameAnalyticsKey() {
    return settings().gameAnalyticsKey;
}

void AppSettings::setGameAnalyticsKey(const std::string& key) {
    settings().gameAnalyticsKey = key;
}

std::string AppSettings::gameAnalyticsChannel() {
    return settings().gameAnalyticsChannel;
}

void AppSettings::setGameAnalyticsChannel(const std::string& channel) {
    settings().gameAnalyticsChannel = channel;
}

std::string AppSettings::serviceBaseUrl() {
    return settings().serviceBaseUrl;
}

void AppSettings::setServiceBaseUrl(const std::string& url) {
    settings().serviceBaseUrl = withSlash(url.empty() ? std::string(WUNDO_SERVICE_URL) : url);
}

std::string AppSettings::serviceUrl(const std::string& path) {
    return serviceBaseUrl() + path;
}

int AppSettings::couponCoinsCeiling() {
    return settings().couponCoinsCeiling;
}

void AppSettings::setCouponCoinsCeiling(int coins) {
    settings().couponCoinsCeiling = coins;
}
