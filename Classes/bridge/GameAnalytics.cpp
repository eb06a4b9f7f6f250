/*
 * Turns game-analytics operations into a call name with a list of text arguments and passes them
 * to reportAnalytics. The wrappers convert their numbers to text, report() builds the record, and
 * the sinks see the arguments in the order given here. deviceId is the exception: it asks the
 * engine for the identifier and reports nothing.
 */
#include "Classes/bridge/GameAnalytics.h"

#include "Classes/bridge/Analytics.h"

#include "engine/platform/Device.h"

#include <cstdio>
#include <vector>

namespace {

void report(const char* name, std::vector<std::string> args) {
    // With hasParams false the JSON record has no "params" member; the arguments carry all the
    // data.
    reportAnalytics(AnalyticsCall{kGameAnalyticsService, name, std::move(args), {}, false});
}

// Prices and amounts are whole coins in practice: "5", not "5.000000".
std::string number(double value) {
    char text[64];
    // %.15g drops trailing zeros and keeps up to 15 significant digits: 5.0 gives "5" and 2.5
    // gives "2.5". From 1e15 on it switches to exponent form, "1e+15".
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

} // namespace

void GameAnalytics::start(const std::string& appKey, const std::string& channel) {
    // The key is replaced before the record is built, so no sink receives its text.
    report("start", {AnalyticsCall::hidden(appKey), channel});
}

std::string GameAnalytics::deviceId() {
    return sugar::Device::deviceId();
}

void GameAnalytics::setAccount(const std::string& accountId, int accountType, int level,
                               const std::string& gameServer) {
    report("setAccount",
           {accountId, std::to_string(accountType), std::to_string(level), gameServer});
}

void GameAnalytics::onMissionBegin(const std::string& missionId) {
    report("onMissionBegin", {missionId});
}

void GameAnalytics::onMissionCompleted(const std::string& missionId) {
    report("onMissionCompleted", {missionId});
}

void GameAnalytics::onMissionFailed(const std::string& missionId, const std::string& cause) {
    report("onMissionFailed", {missionId, cause});
}

void GameAnalytics::onItemPurchase(const std::string& item, int count, double price) {
    report("onItemPurchase", {item, std::to_string(count), number(price)});
}

void GameAnalytics::onItemUse(const std::string& item, int count) {
    report("onItemUse", {item, std::to_string(count)});
}

void GameAnalytics::onReward(double coins, const std::string& reason) {
    report("onReward", {number(coins), reason});
}
