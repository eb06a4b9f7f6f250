/*
 * Formats each line before taking the lock, then writes it to stderr and the sink under one mutex,
 * which also guards the sink and the level. Lines from several threads therefore reach the sink
 * one at a time. A sink must not call log, setLogSink or setStderrLevel, because the mutex is not
 * recursive and is still held.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace sugar {
namespace {

std::mutex gLogMutex;
LogSink gSink;
LogLevel gStderrLevel = LogLevel::Info;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void emit(LogLevel level, const std::string& line) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    if (level >= gStderrLevel) std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    if (gSink) gSink(level, line);
}

} // namespace

void log(LogLevel level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    // Measures only, on a copy, because vsnprintf uses up its va_list. For "abc" n is 3, and the
    // second call gets 4 bytes to fit the terminator. A formatting error (negative n) logs an
    // empty line.
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    std::string line(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(line.data(), line.size() + 1, fmt, args);
    va_end(args);
    emit(level, line);
}

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gSink = std::move(sink);
}

void setStderrLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gStderrLevel = level;
}

void assertFailed(const char* file, int line, const char* condition, const std::string& message) {
    log(LogLevel::Error, "Assert failed: %s (%s) at %s:%d", message.c_str(), condition, file, line);
}

} // namespace sugar
