/*
 * Looks up the clock afresh at each wallClock() call, taking the current WallClockSetting's clock
 * or, when that is null, one process-wide system clock.
 */
#include "engine/base/Clock.h"

#include "engine/base/Current.h"

#include <sys/time.h>

namespace sugar {
namespace {

class SystemClock : public WallClock {
public:
    int64_t nowMicros() const override {
        timeval tv{};
        gettimeofday(&tv, nullptr);
        return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
    }
};

WallClock& systemClock() {
    static SystemClock clock;
    return clock;
}

} // namespace

WallClock& wallClock() {
    // Bound by reference, so no share of ownership is taken: the returned clock can die once
    // setWallClock replaces it.
    const std::shared_ptr<WallClock>& set = Current<WallClockSetting>::get()->clock;
    return set ? *set : systemClock();
}

void setWallClock(std::shared_ptr<WallClock> clock) {
    Current<WallClockSetting>::get()->clock = std::move(clock);
}

} // namespace sugar
