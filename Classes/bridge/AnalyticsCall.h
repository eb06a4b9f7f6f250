// One call the game made on an analytics service, as the local stand-ins record it.
#pragma once

#include "Classes/bridge/TextPairs.h"

#include <string>
#include <vector>

// The analytics plug-in (sessions, events, online configuration).
constexpr const char* kAnalyticsService = "analytics";
// The game-analytics service (accounts, missions, items, coin rewards).
constexpr const char* kGameAnalyticsService = "game-analytics";

struct AnalyticsCall {
    std::string service; // kAnalyticsService or kGameAnalyticsService
    std::string name;    // the operation: "logEvent", "onMissionBegin", ...
    std::vector<std::string> args;
    TextPairs params;       // the event parameters of "logEvent", in order
    bool hasParams = false; // "logEvent" was given parameters (possibly none)

    // One JSON object: {"service":..,"call":..,"args":[..]} plus "params":{..} for events.
    std::string toJson() const;

    // What a record shows of an application key: never the key itself, only whether one is
    // set and its length, so logs, files and dumps can be passed around.
    static std::string hidden(const std::string& secret);
};
