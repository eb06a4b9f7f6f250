/*
 * Writes each analytics call as one line at the end of a file; the JSON escapes line breaks inside
 * texts, so a record cannot spill onto a second line.
 */
#include "Classes/bridge/JsonLinesAnalyticsSink.h"

#include "engine/base/Log.h"

#include <cerrno>
#include <cstring>

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(const std::string& path)
    : path_(path), file_(std::fopen(path.c_str(), "a")) {
    if (!file_)
        SUGAR_LOGE("analytics: cannot open %s: %s; calls are dropped", path.c_str(),
                   std::strerror(errno));
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
    if (file_) std::fclose(file_);
}

void JsonLinesAnalyticsSink::record(const AnalyticsCall& call) {
    if (!file_) return;
    std::string line = call.toJson() + "\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0) {
        // The flag is not reset: the first failure is logged, and later calls still try to write.
        if (!writeFailed_)
            SUGAR_LOGE("analytics: cannot write to %s: %s", path_.c_str(), std::strerror(errno));
        writeFailed_ = true;
    }
}
