// Cost of the level bots of wundo-levels: one whole game of a shipped level per iteration, by
// the weak bot (largest group) and by the strong one (every group tried out on a copy of the
// board with the full refill). 200 seeds of all 160 levels are about 32000 strong games.
#include "tools/levels/LevelBots.h"

#include "engine/base/Log.h"

#include <benchmark/benchmark.h>

namespace {

levels::LevelSet& shipped() {
    static levels::LevelSet set = [] {
        levels::LevelSet s;
        std::string error;
        if (!s.load(WUNDO_RESOURCES, error)) std::fprintf(stderr, "%s\n", error.c_str());
        return s;
    }();
    return set;
}

void playLevel(benchmark::State& state, levels::BotKind bot) {
    sugar::setStderrLevel(sugar::LogLevel::Error);
    const levels::Level& level = shipped().level(static_cast<int>(state.range(0)));
    uint64_t seed = 1;
    for (auto _ : state) {
        levels::GameResult r = levels::playGame(level, seed++, bot);
        benchmark::DoNotOptimize(r.score);
    }
}

void BM_StrongBotGame(benchmark::State& state) {
    playLevel(state, levels::BotKind::Strong);
}
BENCHMARK(BM_StrongBotGame)->Arg(5)->Arg(41)->Arg(90)->Arg(160)->Unit(benchmark::kMillisecond);

void BM_WeakBotGame(benchmark::State& state) {
    playLevel(state, levels::BotKind::Weak);
}
BENCHMARK(BM_WeakBotGame)->Arg(41)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
