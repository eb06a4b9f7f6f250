// What a kept frame's bookkeeping costs: frameDamage over two frames of draws shaped like the
// bonus time of an adventure level on a phone's canvas (780 x 1385 pixels), as the web build
// draws it at every animation frame: the backdrop and the two bars, some 160 sparkles behind
// the board in 16 places along its sides, all moving, the board's 80 border pieces and 63
// cells, 64 candies of which a few fall, and 80 pieces of the bars of which a few change.
// BM_FrameDamageStill is the same frame twice (a still screen).
#include "engine/backend/FrameDamage.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using namespace sugar;

const PixelRect kCanvas{0, 0, 780, 1385};

// The draws of frame `t`: what stays keeps its hash from frame to frame, what moves gets a new
// one and a new box.
std::vector<DrawSummary> bonusFrame(int t) {
    std::vector<DrawSummary> d;
    uint64_t still = 1;
    const uint64_t moving = 1000000ull * uint64_t(t + 1);
    d.push_back({still++, {-1, 142, 782, 973}});
    d.push_back({still++, {-1, -2, 782, 149}});
    d.push_back({still++, {-1, 1110, 782, 275}});
    std::mt19937 r(static_cast<unsigned>(t));
    // Ten sparkles about each of 16 places along the board's sides.
    for (int i = 0; i < 160; ++i) {
        const int place = i / 10;
        const int x = place % 2 ? 690 : 60, y = 210 + (place / 2) * 105;
        const int side = 10 + int(r() % 30);
        d.push_back(
            {moving + uint64_t(i), {x - 30 + int(r() % 60), y - 30 + int(r() % 60), side, side}});
    }
    for (int i = 0; i < 80; ++i)
        d.push_back({still++, {47 + (i / 9) * 85, 203 + (i % 9) * 85, 89, 89}});
    for (int i = 0; i < 63; ++i)
        d.push_back({still++, {90 + (i % 7) * 85, 245 + (i / 7) * 85, 89, 89}});
    for (int i = 0; i < 64; ++i) {
        const bool falls = (i * 7 + t) % 9 == 0;
        const int drop = falls ? t % 20 : 0;
        d.push_back({falls ? moving + 500 + uint64_t(i) : still++,
                     {90 + (i % 8) * 85, 245 + (i / 8) * 85 + drop, 80, 80}});
    }
    for (int i = 0; i < 80; ++i) {
        const bool changes = i % 8 == t % 8;
        d.push_back({changes ? moving + 900 + uint64_t(i) : still++,
                     {100 + (i % 10) * 60, 1110 + (i / 10) * 30, 60, 30}});
    }
    return d;
}

void BM_FrameDamageBonusTime(benchmark::State& state) {
    std::vector<std::vector<DrawSummary>> frames;
    for (int t = 0; t < 61; ++t) frames.push_back(bonusFrame(t));
    size_t t = 0;
    size_t rects = 0;
    for (auto _ : state) {
        std::vector<PixelRect> damage = frameDamage(frames[t], frames[t + 1], kCanvas);
        rects += damage.size();
        benchmark::DoNotOptimize(damage.data());
        t = (t + 1) % 60;
    }
    state.counters["rects"] = benchmark::Counter(double(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameDamageBonusTime);

void BM_FrameDamageStill(benchmark::State& state) {
    const std::vector<DrawSummary> frame = bonusFrame(0);
    for (auto _ : state) {
        std::vector<PixelRect> damage = frameDamage(frame, frame, kCanvas);
        benchmark::DoNotOptimize(damage.data());
    }
}
BENCHMARK(BM_FrameDamageStill);

} // namespace

BENCHMARK_MAIN();
