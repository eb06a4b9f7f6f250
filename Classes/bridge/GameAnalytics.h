// The game-analytics service: the player's account, missions (stages and levels), items bought
// with coins and used, and coins earned. Locally every call goes to the analytics sinks
// (Classes/bridge/Analytics.h) as a "game-analytics" `AnalyticsCall`, keys hidden; with no sink
// it vanishes. Main thread only.
#pragma once

#include <string>

class GameAnalytics {
public:
    // The account type of a player who has not signed in.
    static constexpr int kAnonymous = 0;

    // Starts the service with the application key (recorded hidden) and the channel.
    static void start(const std::string& appKey, const std::string& channel);
    // The identifier the service knows this device by.
    static std::string deviceId();
    // The player's account: identifier, type, level reached and game server.
    static void setAccount(const std::string& accountId, int accountType, int level,
                           const std::string& gameServer);

    static void onMissionBegin(const std::string& missionId);
    static void onMissionCompleted(const std::string& missionId);
    static void onMissionFailed(const std::string& missionId, const std::string& cause);

    // Coins spent: `count` of `item` for `price` coins.
    static void onItemPurchase(const std::string& item, int count, double price);
    static void onItemUse(const std::string& item, int count);
    // Coins earned, with the reason shown in the service's reports.
    static void onReward(double coins, const std::string& reason);
};
