// Shared by the fuzz targets: quiet logging, and a failure that libFuzzer reports as a crash.
#pragma once

#include "engine/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

// Bad input is logged on every run; the fuzzer only needs the crashes, so the log goes quiet.
inline void muteLog() {
    static bool done = [] {
        sugar::setLogSink(nullptr);
        sugar::setStderrLevel(
            static_cast<sugar::LogLevel>(static_cast<int>(sugar::LogLevel::Error) + 1));
        return true;
    }();
    (void)done;
}

// Stops the run when a property of the reader does not hold.
inline void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    std::abort();
}

} // namespace fuzzsupport
