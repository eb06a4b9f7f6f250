// Appends every analytics call to a file, one JSON object a line (the desktop's
// "<data folder>/analytics.jsonl").
#pragma once

#include "Classes/bridge/AnalyticsSink.h"

#include <cstdio>
#include <string>

class JsonLinesAnalyticsSink : public AnalyticsSink {
public:
    // Opens `path` for appending; when it cannot, logs an error and drops every call.
    explicit JsonLinesAnalyticsSink(const std::string& path);
    ~JsonLinesAnalyticsSink() override;
    JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
    JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

    // Writes the line and flushes it, so a crash keeps what was reported.
    void record(const AnalyticsCall& call) override;
    bool isOpen() const { return file_ != nullptr; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false; // logged once
};
