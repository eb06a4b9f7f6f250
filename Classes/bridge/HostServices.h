// What the game's ties to its host hold: the message bridge's outlet and callbacks, the analytics
// plug-in with its sinks, the build settings, the community service stand-in, the share
// listeners and where the share picture goes. One set per game context (Classes/GameContext.h),
// which the host sets up after making the context (the outlet, the sinks, the service address);
// HostBridge, the analytics calls, AppSettings, KTPlayC and ShareCallback reach the current
// one's, and with no context made a set that lives as long as the process.
//
// Main thread only, but for KTPlayC's switch, which the host may flip from its own threads.
#pragma once

#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/KTPlayC.h"

#include "engine/base/Current.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ShareCallback;

struct HostServices {
    struct Bridge {
        struct Entry {
            uint64_t id;
            std::string group;
            std::string name;
            HostBridge::Callback callback;
            sugar::Node* target;
        };
        HostBridge::Outlet outlet; // null: each message is logged
        std::vector<Entry> entries;
        uint64_t nextId = 1;
        int sending = 0; // send() calls in progress
    };
    struct Analytics {
        AnalyticsPluginFactory factory;
        std::unique_ptr<AnalyticsPlugin> plugin; // what g_pAnalytics() is
        std::vector<std::shared_ptr<AnalyticsSink>> sinks;
        std::string appKey; // s_strAppKey()
    };
    // The build-time values (AppSettings.cpp).
    struct Settings {
        Settings();
        std::string analyticsAppKey;
        std::string gameAnalyticsKey;
        std::string gameAnalyticsChannel;
        std::string serviceBaseUrl;
        int couponCoinsCeiling;
    };
    struct Community {
        std::atomic<bool> enabled{false};
        int timesShown = 0;
        KTPlayC::DispatchRewardsCallback rewardsCallback = nullptr;
    };

    Bridge bridge;
    Analytics analytics;
    Settings settings;
    Community community;
    std::vector<ShareCallback*> shareCallbacks; // g_ShareCallbacks(), oldest first
    std::string sharePicturePath;               // empty: a data-folder file
};

// The current game context's.
inline HostServices& hostServices() {
    return *sugar::Current<HostServices>::get();
}
