// The debug log and the engine's assertion line.
//
// Logging is debug output only: the game never reads it back. Every line goes to stderr
// (unless muted) and to an optional sink, so tests and the desktop program can collect it.
#pragma once

#include <functional>
#include <string>

namespace sugar {

enum class LogLevel { Debug, Info, Warning, Error };

// Writes one line. printf-style; a trailing newline is added.
void log(LogLevel level, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Replaces the sink that receives every line after it is formatted (null restores none).
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

// Lines below this level are not written to stderr (the sink still gets them).
void setStderrLevel(LogLevel level);

// The assertion line: names the source file and line, logs at Error level and returns,
// so loading goes on. Never aborts.
void assertFailed(const char* file, int line, const char* condition, const std::string& message);

} // namespace sugar

#define SUGAR_LOGD(...) ::sugar::log(::sugar::LogLevel::Debug, __VA_ARGS__)
#define SUGAR_LOGI(...) ::sugar::log(::sugar::LogLevel::Info, __VA_ARGS__)
#define SUGAR_LOGW(...) ::sugar::log(::sugar::LogLevel::Warning, __VA_ARGS__)
#define SUGAR_LOGE(...) ::sugar::log(::sugar::LogLevel::Error, __VA_ARGS__)

// Checks a condition; when it fails, logs the assertion line and evaluates to false.
#define SUGAR_CHECK(cond, msg)                                                                     \
    ((cond) ? true : (::sugar::assertFailed(__FILE__, __LINE__, #cond, (msg)), false))
