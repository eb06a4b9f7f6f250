// The analytics plug-in as the game calls it: the handle g_pAnalytics() and wrappers that are
// no-ops while it is null, so no caller needs to check. What a loaded plug-in is, is the host's
// choice: on this machine the local plug-in (`LocalAnalyticsPlugin`, answering the online
// configuration from an `OnlineConfig` read from a JSON file), which hands every call to the
// analytics sinks (`RecordingAnalyticsSink` for tests and dumps, `JsonLinesAnalyticsSink`, a
// file, on the desktop). Main thread only. Format of the records and the sinks: docs/host.md.
#pragma once

#include "Classes/bridge/AnalyticsPlugin.h"
#include "Classes/bridge/AnalyticsSink.h"
#include "Classes/bridge/OnlineConfig.h"
#include "Classes/bridge/TextPairs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The loaded analytics plug-in, or null when none could be loaded.
AnalyticsPlugin* g_pAnalytics();
// The application key the plug-in's sessions start with (set by loadAnalyticsPlugin from
// AppSettings::analyticsAppKey; empty by default).
const std::string& s_strAppKey();

// The plug-in the game loads.
constexpr const char* kAnalyticsPluginName = "AnalyticsUmeng";

// Makes the plug-in of a name, or null when the host has none of that name.
using AnalyticsPluginFactory =
    std::function<std::unique_ptr<AnalyticsPlugin>(const std::string& name)>;
// Installs what loadAnalyticsPlugin asks for plug-ins; null: none (the default).
void setAnalyticsPluginFactory(AnalyticsPluginFactory factory);

// Sets s_strAppKey() from the settings and loads the plug-in kAnalyticsPluginName into
// g_pAnalytics() (null when the host has none; logged). Returns whether one was loaded.
bool loadAnalyticsPlugin();
// Drops the plug-in: g_pAnalytics() becomes null.
void unloadAnalyticsPlugin();

// --- the plug-in's operations; each does nothing while g_pAnalytics() is null -------------------
void analyticsSetDebugMode(bool on);
void analyticsStartSession(const std::string& appKey);
void analyticsStopSession();
void analyticsSetCaptureExceptions(bool on);
void analyticsSetSessionContinueMillis(int millis);
// A named operation without parameter ("updateOnlineConfig", "logPageView") or with one boolean
// ("setReportLocation").
void analyticsCall(const std::string& name);
void analyticsCall(const std::string& name, bool param);
// An event without parameters, and one with text parameters in order.
void analyticsLogEvent(const std::string& eventId);
void analyticsLogEvent(const std::string& eventId, const TextPairs& params);

// --- online configuration ("getConfigParams"); empty text while g_pAnalytics() is null ---------
std::string analyticsConfig(const std::string& key);
// Whether the value is "1" (a feature switched on).
bool analyticsConfigIsOn(const std::string& key);
// The value as a decimal integer; 0 when empty, and 0 (logged) when not a number.
int analyticsConfigInt(const std::string& key);

// --- where the local services report ----------------------------------------------------------
// Replaces the sinks every local analytics call goes to (both services); none: calls vanish.
void setAnalyticsSinks(std::vector<std::shared_ptr<AnalyticsSink>> sinks);
// Hands one call to every sink.
void reportAnalytics(const AnalyticsCall& call);
// The local set-up in one step: these sinks, and the local plug-in answering from `config`
// whenever loadAnalyticsPlugin asks for kAnalyticsPluginName.
void installLocalAnalytics(std::vector<std::shared_ptr<AnalyticsSink>> sinks, OnlineConfig config);
