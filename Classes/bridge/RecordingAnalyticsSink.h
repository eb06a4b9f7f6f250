// Keeps every analytics call in memory, in order: for tests and the desktop's dump.
#pragma once

#include "Classes/bridge/AnalyticsSink.h"

#include <string>
#include <vector>

class RecordingAnalyticsSink : public AnalyticsSink {
public:
    void record(const AnalyticsCall& call) override { calls_.push_back(call); }

    // The calls so far, oldest first.
    const std::vector<AnalyticsCall>& calls() const { return calls_; }
    // The calls of one operation, oldest first.
    std::vector<AnalyticsCall> callsNamed(const std::string& name) const;
    // The calls as JSON lines (AnalyticsCall::toJson), oldest first.
    std::vector<std::string> jsonLines() const;
    void clear() { calls_.clear(); }

private:
    std::vector<AnalyticsCall> calls_;
};
