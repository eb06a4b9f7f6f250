// Where the local stand-ins of the analytics services put what the game reports.
#pragma once

#include "Classes/bridge/AnalyticsCall.h"

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // Takes one call. Never fails in a way the game sees.
    virtual void record(const AnalyticsCall& call) = 0;
};
