// The wall clock the game's rules read (lives refill, day codes), behind one interface so that
// tests and scripted runs can set the time (tests put a `ManualClock` in its place with
// setWallClock()). Frame timing never uses it: the director counts frames.
//
// A clock put in place belongs to the current engine context (its `WallClockSetting`) and goes
// with it; with no context made it lasts as long as the process.
#pragma once

#include <cstdint>
#include <memory>

namespace sugar {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Microseconds since 1970-01-01 00:00 UTC.
    virtual int64_t nowMicros() const = 0;

    int64_t nowSeconds() const { return nowMicros() / 1000000; }
    int64_t nowMillis() const { return nowMicros() / 1000; }
};

// A clock that stands still until it is moved: for tests.
class ManualClock : public WallClock {
public:
    explicit ManualClock(int64_t seconds = 0) : micros_(seconds * 1000000) {}
    int64_t nowMicros() const override { return micros_; }
    void setSeconds(int64_t seconds) { micros_ = seconds * 1000000; }
    void advanceSeconds(int64_t seconds) { micros_ += seconds * 1000000; }
    void advanceMicros(int64_t micros) { micros_ += micros; }

private:
    int64_t micros_;
};

// The clock in use (the system clock unless replaced).
WallClock& wallClock();
// Replaces the clock; null restores the system clock.
void setWallClock(std::shared_ptr<WallClock> clock);

// The clock an engine context has put in place; null: the system clock.
struct WallClockSetting {
    std::shared_ptr<WallClock> clock;
};

} // namespace sugar
