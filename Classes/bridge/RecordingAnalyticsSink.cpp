/*
 * Copies recorded calls out, picked by exact name or turned into JSON text, so the results outlive
 * a later clear of the record.
 */
#include "Classes/bridge/RecordingAnalyticsSink.h"

std::vector<AnalyticsCall> RecordingAnalyticsSink::callsNamed(const std::string& name) const {
    std::vector<AnalyticsCall> out;
    for (const auto& call : calls_)
        if (call.name == name) out.push_back(call);
    return out;
}

std::vector<std::string> RecordingAnalyticsSink::jsonLines() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const auto& call : calls_) out.push_back(call.toJson());
    return out;
}
