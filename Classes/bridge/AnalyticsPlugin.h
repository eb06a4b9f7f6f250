// The analytics plug-in the game reports to and reads its online configuration from. The game
// reaches it through g_pAnalytics() and the wrappers of Classes/bridge/Analytics.h, which turn
// every call into a no-op while no plug-in is loaded.
#pragma once

#include "Classes/bridge/TextPairs.h"

#include <optional>
#include <string>

class AnalyticsPlugin {
public:
    virtual ~AnalyticsPlugin() = default;

    virtual void startSession(const std::string& appKey) = 0;
    virtual void stopSession() = 0;
    virtual void setDebugMode(bool on) = 0;
    virtual void setCaptureUncaughtException(bool on) = 0;
    virtual void setSessionContinueMillis(int millis) = 0;
    // An event with its parameters in order, or none (null).
    virtual void logEvent(const std::string& eventId, const TextPairs* params) = 0;
    // An operation by name without a result: "updateOnlineConfig", "logPageView" (no
    // parameter), "setReportLocation" (one boolean).
    virtual void callFuncWithParam(const std::string& name, std::optional<bool> param) = 0;
    // An operation by name with a text result: "getConfigParams" with the configuration key.
    virtual std::string callStringFuncWithParam(const std::string& name,
                                                const std::string& param) = 0;
};
