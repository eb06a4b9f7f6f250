// Cost of the adventure rules on a full board: a tap that pops a big group and sets off a cross
// special, the whole refill after it on the virtual clock, and the hint search.
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "Classes/passmode/rules/MoveSearch.h"
#include "Classes/passmode/rules/Refill.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <benchmark/benchmark.h>

namespace {

using passmode::LevelBoard;

// Every cell a board cell, producers on top, ends at the bottom, three colours in stripes with
// a cross special in the middle of a big group of colour 1.
LevelBoard fullBoard() {
    LevelBoard b;
    for (int x = 0; x < 9; ++x) {
        for (int y = 0; y < 9; ++y) {
            b.cellMap[x][y] = 1;
            b.pieces[x][y] = LevelBoard::Piece{(x + y) % 3 + 1, 0};
        }
        b.cellKind[x][8] = LevelBoard::kProducer;
        b.cellKind[x][0] = LevelBoard::kEnd;
    }
    for (int x = 0; x < 9; ++x) b.pieces[x][2] = LevelBoard::Piece{1, 0};
    b.pieces[4][3] = LevelBoard::Piece{1003, 0};
    return b;
}

void BM_TapAndRefill(benchmark::State& state) {
    sugar::setStderrLevel(sugar::LogLevel::Error);
    sugar::seedRandom(3);
    const LevelBoard start = fullBoard();
    for (auto _ : state) {
        passmode::BoardRules rules(start, {});
        passmode::Refill refill(rules, {1, 2, 3, 4}, 1);
        rules.popGroup(0, 2);
        refill.clearResult(1);
        while (!refill.moving().empty()) refill.advance(1.0f / 60);
        benchmark::DoNotOptimize(rules.score);
    }
}
BENCHMARK(BM_TapAndRefill);

void BM_HintSearch(benchmark::State& state) {
    LevelBoard b = fullBoard();
    // No pair until the last column, so the search walks the whole board.
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) b.pieces[x][y] = LevelBoard::Piece{(x + 2 * y) % 4 + 1, 0};
    b.pieces[8][7] = b.pieces[8][8];
    for (auto _ : state) benchmark::DoNotOptimize(passmode::MoveSearch::findSolution(b));
}
BENCHMARK(BM_HintSearch);

} // namespace

BENCHMARK_MAIN();
