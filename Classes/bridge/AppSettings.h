// The game's build settings: analytics keys and channel, where the online service is, and the
// most coins a coupon code may grant. Each starts at its build-time value (CMake cache
// variables WUNDO_ANALYTICS_APP_KEY, WUNDO_GAME_ANALYTICS_KEY, WUNDO_GAME_ANALYTICS_CHANNEL,
// WUNDO_SERVICE_URL, WUNDO_COUPON_COINS_CEILING) in every game context, and a host may change it
// before the launch sequence (the desktop's --service). Keys are never logged.
#pragma once

#include <string>

class AppSettings {
public:
    // The analytics plug-in's application key; empty by default.
    static std::string analyticsAppKey();
    static void setAnalyticsAppKey(const std::string& key);

    // The game-analytics application key.
    static std::string gameAnalyticsKey();
    static void setGameAnalyticsKey(const std::string& key);

    // The game-analytics channel ("App Store" by default).
    static std::string gameAnalyticsChannel();
    static void setGameAnalyticsChannel(const std::string& channel);

    // The online service's base address, always ending in "/" ("http://127.0.0.1:8765/" by
    // default). Setting one without the slash adds it; empty restores the build-time value.
    static std::string serviceBaseUrl();
    static void setServiceBaseUrl(const std::string& url);
    // A request path ("checkin.php", "coupon.php?...") under the base address.
    static std::string serviceUrl(const std::string& path);

    // The most coins one coupon code may grant (1000 by default): a redeem reply above it is
    // refused like an invalid code.
    static int couponCoinsCeiling();
    static void setCouponCoinsCeiling(int coins);
};
