#include "Classes/bridge/Analytics.h"

#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/LocalAnalyticsPlugin.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

AnalyticsPlugin* g_pAnalytics = nullptr;
std::string s_strAppKey;

namespace {

struct AnalyticsState {
    AnalyticsPluginFactory factory;
    std::unique_ptr<AnalyticsPlugin> plugin; // what g_pAnalytics points to
    std::vector<std::shared_ptr<AnalyticsSink>> sinks;
};

AnalyticsState& state() {
    static AnalyticsState* s = new AnalyticsState();
    return *s;
}

} // namespace

void setAnalyticsPluginFactory(AnalyticsPluginFactory factory) {
    state().factory = std::move(factory);
}

bool loadAnalyticsPlugin() {
    s_strAppKey = AppSettings::analyticsAppKey();
    AnalyticsState& s = state();
    s.plugin = s.factory ? s.factory(kAnalyticsPluginName) : nullptr;
    g_pAnalytics = s.plugin.get();
    if (!g_pAnalytics)
        SUGAR_LOGI("analytics: no plug-in '%s'; analytics calls do nothing", kAnalyticsPluginName);
    return g_pAnalytics != nullptr;
}

void unloadAnalyticsPlugin() {
    g_pAnalytics = nullptr;
    state().plugin.reset();
}

void analyticsSetDebugMode(bool on) {
    if (g_pAnalytics) g_pAnalytics->setDebugMode(on);
}

void analyticsStartSession(const std::string& appKey) {
    if (g_pAnalytics) g_pAnalytics->startSession(appKey);
}

void analyticsStopSession() {
    if (g_pAnalytics) g_pAnalytics->stopSession();
}

void analyticsSetCaptureExceptions(bool on) {
    if (g_pAnalytics) g_pAnalytics->setCaptureUncaughtException(on);
}

void analyticsSetSessionContinueMillis(int millis) {
    if (g_pAnalytics) g_pAnalytics->setSessionContinueMillis(millis);
}

void analyticsCall(const std::string& name) {
    if (g_pAnalytics) g_pAnalytics->callFuncWithParam(name, std::nullopt);
}

void analyticsCall(const std::string& name, bool param) {
    if (g_pAnalytics) g_pAnalytics->callFuncWithParam(name, param);
}

void analyticsLogEvent(const std::string& eventId) {
    if (g_pAnalytics) g_pAnalytics->logEvent(eventId, nullptr);
}

void analyticsLogEvent(const std::string& eventId, const TextPairs& params) {
    if (g_pAnalytics) g_pAnalytics->logEvent(eventId, &params);
}

std::string analyticsConfig(const std::string& key) {
    return g_pAnalytics ? g_pAnalytics->callStringFuncWithParam("getConfigParams", key) : "";
}

bool analyticsConfigIsOn(const std::string& key) {
    return analyticsConfig(key) == "1";
}

int analyticsConfigInt(const std::string& key) {
    std::string text = analyticsConfig(key);
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || value < INT_MIN ||
        value > INT_MAX) {
        SUGAR_LOGE("online configuration \"%s\": '%s' is not a whole number; read as 0",
                   key.c_str(), text.c_str());
        return 0;
    }
    return static_cast<int>(value);
}

void setAnalyticsSinks(std::vector<std::shared_ptr<AnalyticsSink>> sinks) {
    state().sinks = std::move(sinks);
}

void reportAnalytics(const AnalyticsCall& call) {
    for (const auto& sink : state().sinks)
        if (sink) sink->record(call);
}

void installLocalAnalytics(std::vector<std::shared_ptr<AnalyticsSink>> sinks, OnlineConfig config) {
    setAnalyticsSinks(std::move(sinks));
    setAnalyticsPluginFactory(
        [config = std::move(config)](const std::string& name) -> std::unique_ptr<AnalyticsPlugin> {
            if (name != kAnalyticsPluginName) return nullptr;
            return std::make_unique<LocalAnalyticsPlugin>(config);
        });
}

void resetAnalytics() {
    unloadAnalyticsPlugin();
    AnalyticsState& s = state();
    s.factory = nullptr;
    s.sinks.clear();
    s_strAppKey.clear();
}
