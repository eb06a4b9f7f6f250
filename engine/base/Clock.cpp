#include "engine/base/Clock.h"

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

std::shared_ptr<WallClock>& current() {
    static std::shared_ptr<WallClock> clock = std::make_shared<SystemClock>();
    return clock;
}

} // namespace

WallClock& wallClock() {
    return *current();
}

void setWallClock(std::shared_ptr<WallClock> clock) {
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

} // namespace sugar
