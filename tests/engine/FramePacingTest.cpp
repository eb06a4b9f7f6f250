// Game time against the clock when the browser sets the pace: however the animation frames come,
// the game runs the frames the clock says are due, so it plays at its own speed; only a stall
// makes it count afresh.
#include "engine/platform/DirectorPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace sugar {
namespace test {
namespace {

constexpr double kInterval = 1000.0 / 60.0;

// Calls the pacer at each of the times (ms) and answers the frames it gave at each.
std::vector<long> pace(FramePacer& pacer, const std::vector<double>& times) {
    std::vector<long> out;
    for (double t : times) out.push_back(pacer.framesDue(t, kInterval));
    return out;
}

// Times from `start`, `step` ms apart, each moved by a jitter of up to `jitter` ms.
std::vector<double> every(double start, double step, int count, double jitter = 0) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) times.push_back(start + i * step + (i % 3 - 1) * jitter);
    return times;
}

long sum(const std::vector<long>& v) {
    long total = 0;
    for (long n : v) total += n;
    return total;
}

TEST(FramePacingTest, TheGameRunsAtItsOwnSpeedWhateverTheAnimationFramesCome) {
    struct Case {
        const char* what;
        double step;   // ms between animation frames
        double jitter; // ms
        long mostAtOnce;
    };
    const Case cases[] = {
        {"a 60 Hz screen with jitter: one frame each", kInterval, 3, 1},
        {"a 120 Hz screen: one every other", kInterval / 2, 1, 1},
        {"30 pictures a second: two each", 2 * kInterval, 2, 3},
        {"12 pictures a second: five each", 1000.0 / 12, 4, 6},
        {"5 pictures a second: twelve each", 200, 5, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer;
        // Ten seconds of the browser's frames: ten seconds of the game (and the first frame),
        // give or take one.
        const std::vector<double> times = every(1000, c.step, int(10000 / c.step) + 1, c.jitter);
        const std::vector<long> frames = pace(pacer, times);
        EXPECT_NEAR(double(sum(frames)), (times.back() - times.front()) / kInterval + 1, 1.0);
        for (long n : frames) {
            EXPECT_GE(n, 0);
            EXPECT_LE(n, c.mostAtOnce);
        }
        if (c.step == kInterval) {
            for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], 1) << "frame " << i;
        }
    }
}

TEST(FramePacingTest, OnlyAStallMakesItCountAfresh) {
    FramePacer pacer;
    // Frames a fifth of a second apart now and then are caught up: nothing of the game's time
    // is lost.
    std::vector<double> times = every(0, kInterval, 60);
    times.push_back(times.back() + 200);
    for (double t : every(times.back() + kInterval, kInterval, 59)) times.push_back(t);
    const double span = times.back() - times.front();
    EXPECT_NEAR(double(sum(pace(pacer, times))), span / kInterval + 1, 1.0);

    // A page hidden for a minute comes back to one frame, not to an hour's worth of them, and
    // goes on from there at its speed.
    const double back = times.back() + 60000;
    EXPECT_EQ(pacer.framesDue(back, kInterval), 1);
    EXPECT_EQ(pace(pacer, every(back + kInterval, kInterval, 30)), std::vector<long>(30, 1));

    // Another frame rate counts from its own first frame.
    EXPECT_EQ(pacer.framesDue(back + 31 * kInterval, kInterval * 2), 1);
    EXPECT_EQ(pacer.framesDue(back + 33 * kInterval, kInterval * 2), 1);
}

} // namespace
} // namespace test
} // namespace sugar
