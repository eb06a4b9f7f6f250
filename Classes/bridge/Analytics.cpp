/*
 * Passes the game's analytics calls to a plug-in made by a replaceable factory. The plug-in, the
 * factory, the key and the sinks are all held by hostServices(). The factory has to be set before
 * loadAnalyticsPlugin(); while no plug-in is loaded the calls do nothing and configuration values
 * read as empty. reportAnalytics() is a separate path that goes straight to the sinks, with or
 * without a plug-in.
 */
#include "Classes/bridge/Analytics.h"

#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/HostServices.h"
#include "Classes/bridge/LocalAnalyticsPlugin.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

HostServices::Analytics& state() {
    return hostServices().analytics;
}

} // namespace

AnalyticsPlugin* g_pAnalytics() {
    return state().plugin.get();
}

const std::string& s_strAppKey() {
    return state().appKey;
}

void setAnalyticsPluginFactory(AnalyticsPluginFactory factory) {
    state().factory = std::move(factory);
}

bool loadAnalyticsPlugin() {
    HostServices::Analytics& s = state();
    s.appKey = AppSettings::analyticsAppKey();
    // The factory runs here and not when it is set, so replacing it has no effect on the plug-in
    // until the next load.
    s.plugin = s.factory ? s.factory(kAnalyticsPluginName) : nullptr;
    if (!s.plugin)
        SUGAR_LOGI("analytics: no plug-in '%s'; analytics calls do nothing", kAnalyticsPluginName);
    return s.plugin != nullptr;
}

void unloadAnalyticsPlugin() {
    state().plugin.reset();
}

void analyticsSetDebugMode(bool on) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->setDebugMode(on);
}

void analyticsStartSession(const std::string& appKey) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->startSession(appKey);
}

void analyticsStopSession() {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->stopSession();
}

void analyticsSetCaptureExceptions(bool on) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->setCaptureUncaughtException(on);
}

void analyticsSetSessionContinueMillis(int millis) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->setSessionContinueMillis(millis);
}

void analyticsCall(const std::string& name) {
    // nullopt marks a call without a parameter, which the plug-in can tell apart from one with
    // false.
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->callFuncWithParam(name, std::nullopt);
}

void analyticsCall(const std::string& name, bool param) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->callFuncWithParam(name, param);
}

void analyticsLogEvent(const std::string& eventId) {
    // Null means no parameters were given; the other overload passes a pointer even when its pairs
    // are empty.
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->logEvent(eventId, nullptr);
}

void analyticsLogEvent(const std::string& eventId, const TextPairs& params) {
    if (AnalyticsPlugin* plugin = g_pAnalytics()) plugin->logEvent(eventId, &params);
}

std::string analyticsConfig(const std::string& key) {
    AnalyticsPlugin* plugin = g_pAnalytics();
    return plugin ? plugin->callStringFuncWithParam("getConfigParams", key) : "";
}

bool analyticsConfigIsOn(const std::string& key) {
    // Only the exact text "1" counts, so "true" and "01" are off, as is everything while no
    // plug-in is loaded.
    return analyticsConfig(key) == "1";
}

int analyticsConfigInt(const std::string& key) {
    std::string text = analyticsConfig(key);
    if (text.empty()) return 0;
    // strtol sets errno only on failure, so an old value has to be cleared first.
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // Refuses text without digits, trailing characters ("12a", "12 ") and numbers beyond int.
    // Where long is wider than int, ERANGE alone would let some of those through.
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
    // The factory owns the configuration and keeps it after making a plug-in, so it can serve a
    // later load as well.
    setAnalyticsPluginFactory(
        [config = std::move(config)](const std::string& name) -> std::unique_ptr<AnalyticsPlugin> {
            if (name != kAnalyticsPluginName) return nullptr;
            return std::make_unique<LocalAnalyticsPlugin>(config);
        });
}
