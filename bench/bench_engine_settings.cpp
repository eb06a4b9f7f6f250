// Cost of the settings store on a real file: reads, writes (each its own commit) and flushes.
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Times reads and writes of integer keys against a settings store on disk. Each benchmark builds
// its own BenchStore before its timed loop, so filling the file is not measured and no run sees
// another's data. One iteration is kOps operations cycling over the same keys, reported as items
// so that the rates compare per operation. The write benchmarks differ only in flushing: not at
// all in the loop, once per batch, or after every write.
constexpr int kOps = 10000;

// A store in a fresh file beside the build, holding 100 integer keys.
struct BenchStore {
    BenchStore() {
        dir = fs::path(WUNDO_BINARY_DIR) / "bench-settings";
        // A run that was cut short can leave its directory behind, and its old keys would then be
        // in the new store.
        fs::remove_all(dir);
        fs::create_directories(dir);
        store.open((dir / "settings.sqlite").string());
        for (int i = 0; i < 100; ++i) {
            keys.push_back("score" + std::to_string(i));
            store.setIntegerForKey(keys.back().c_str(), i);
        }
        store.flush();
    }
    ~BenchStore() {
        // The store member outlives this body, so it must be closed here, before its file is
        // deleted.
        store.close();
        fs::remove_all(dir);
    }
    fs::path dir;
    sugar::UserDefault store;
    std::vector<std::string> keys;
};

void BM_Settings10kReads(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) {
        int sum = 0;
        // The 100 must match the number of keys made in the constructor. The 100 passes over
        // values 0 to 99 add up to 495000, well within an int.
        for (int i = 0; i < kOps; ++i) sum += b.store.getIntegerForKey(b.keys[i % 100].c_str());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_Settings10kReads)->Unit(benchmark::kMillisecond);

void BM_Settings10kWrites(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) b.store.setIntegerForKey(b.keys[i % 100].c_str(), i);
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_Settings10kWrites)->Unit(benchmark::kMillisecond);

void BM_Settings10kWritesThenFlush(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) b.store.setIntegerForKey(b.keys[i % 100].c_str(), i);
        b.store.flush();
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
BENCHMARK(BM_Settings10kWritesThenFlush)->Unit(benchmark::kMillisecond);

// A flush after every write: what a classic save costs (one board write, one flush).
void BM_Settings10kWritesFlushingEach(benchmark::State& state) {
    BenchStore b;
    for (auto _ : state) {
        for (int i = 0; i < kOps; ++i) {
            b.store.setIntegerForKey(b.keys[i % 100].c_str(), i);
            b.store.flush();
        }
    }
    state.SetItemsProcessed(state.iterations() * kOps);
}
// One iteration already holds 10000 flushes, so the count is fixed rather than left to the library
// to raise.
BENCHMARK(BM_Settings10kWritesFlushingEach)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
