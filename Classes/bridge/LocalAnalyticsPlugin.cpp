/*
 * Turns the plug-in's operations into analytics call records and hands them to reportAnalytics.
 * Text lookups are the exception: they are answered from the held configuration and report
 * nothing.
 */
#include "Classes/bridge/LocalAnalyticsPlugin.h"

#include "Classes/bridge/Analytics.h"

#include "engine/base/Log.h"

namespace {

const char* text(bool on) {
    return on ? "true" : "false";
}

void report(const std::string& name, std::vector<std::string> args = {}) {
    reportAnalytics(AnalyticsCall{kAnalyticsService, name, std::move(args), {}, false});
}

} // namespace

void LocalAnalyticsPlugin::startSession(const std::string& appKey) {
    // The sinks get what hidden() returns for the key, not the argument itself.
    report("startSession", {AnalyticsCall::hidden(appKey)});
}

void LocalAnalyticsPlugin::stopSession() {
    report("stopSession");
}

void LocalAnalyticsPlugin::setDebugMode(bool on) {
    report("setDebugMode", {text(on)});
}

void LocalAnalyticsPlugin::setCaptureUncaughtException(bool on) {
    report("setCaptureUncaughtException", {text(on)});
}

void LocalAnalyticsPlugin::setSessionContinueMillis(int millis) {
    report("setSessionContinueMillis", {std::to_string(millis)});
}

void LocalAnalyticsPlugin::logEvent(const std::string& eventId, const TextPairs* params) {
    // The last field tells null parameters from an empty list: both leave the call's pairs empty,
    // but only the empty list sets it to true.
    AnalyticsCall call{kAnalyticsService, "logEvent", {eventId}, {}, params != nullptr};
    if (params) call.params = *params;
    reportAnalytics(call);
}

// No value gives a call without arguments, while false gives one argument, "false".
void LocalAnalyticsPlugin::callFuncWithParam(const std::string& name, std::optional<bool> param) {
    if (param)
        report(name, {text(*param)});
    else
        report(name);
}

std::string LocalAnalyticsPlugin::callStringFuncWithParam(const std::string& name,
                                                          const std::string& param) {
    if (name == "getConfigParams") return config_.value(param);
    SUGAR_LOGE("analytics: no operation '%s' with a text result", name.c_str());
    return {};
}
