// The analytics plug-in of this machine: every call goes to the installed analytics sinks, and
// the online configuration comes from a local file.
#pragma once

#include "Classes/bridge/AnalyticsPlugin.h"
#include "Classes/bridge/OnlineConfig.h"

class LocalAnalyticsPlugin : public AnalyticsPlugin {
public:
    explicit LocalAnalyticsPlugin(OnlineConfig config) : config_(std::move(config)) {}

    void startSession(const std::string& appKey) override;
    void stopSession() override;
    void setDebugMode(bool on) override;
    void setCaptureUncaughtException(bool on) override;
    void setSessionContinueMillis(int millis) override;
    void logEvent(const std::string& eventId, const TextPairs* params) override;
    void callFuncWithParam(const std::string& name, std::optional<bool> param) override;
    // "getConfigParams" answers from the configuration; any other name is logged and empty.
    std::string callStringFuncWithParam(const std::string& name, const std::string& param) override;

private:
    OnlineConfig config_;
};
