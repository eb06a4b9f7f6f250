// Requests per second of the online service on loopback: check-in and redeem, from several
// client threads that each hold a keep-alive connection. The coupon database is a real file
// in WAL mode, so every redeem is a committed write.
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <httplib.h>

#include "server/CouponStore.h"
#include "server/ServiceApp.h"

using namespace wundo::service;

namespace {

constexpr const char* kRedeem =
    "/coupon.php?action=use_coupon&code=BENCH234&app=org.quenzolt.kip.wundo";

// One service for the whole run, on a free port, with a code that is never used up.
class BenchService {
public:
    explicit BenchService(CouponStore::Sync sync) {
        std::string dir = (std::filesystem::temp_directory_path() / "wundo-bench-XXXXXX");
        dir_ = mkdtemp(dir.data()) ? dir : std::string(".");
        std::string error;
        store_ = CouponStore::open(dir_ + "/coupons.db", {sync}, error);
        if (!store_) std::abort();
        store_->add({"BENCH234", "org.quenzolt.kip.wundo", 1, INT_MAX, 0});
        ServiceConfig config;
        config.log = [](const std::string&) {}; // lines are still formatted, only not written
        app_ = std::make_unique<ServiceApp>(*store_, config);
        port_ = app_->bind("127.0.0.1", 0);
        thread_ = std::thread([this] { app_->listen(); });
        while (!app_->isRunning()) std::this_thread::yield();
    }
    ~BenchService() {
        app_->stop();
        thread_.join();
        app_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    int port() const { return port_; }
    CouponStore& store() { return *store_; }

private:
    std::string dir_;
    std::unique_ptr<CouponStore> store_;
    std::unique_ptr<ServiceApp> app_;
    int port_ = -1;
    std::thread thread_;
};

BenchService& service(CouponStore::Sync sync) {
    if (sync == CouponStore::Sync::Full) {
        static BenchService full(CouponStore::Sync::Full);
        return full;
    }
    static BenchService normal(CouponStore::Sync::Normal);
    return normal;
}

void requests(benchmark::State& state, CouponStore::Sync sync, const char* target) {
    httplib::Client cli("127.0.0.1", service(sync).port());
    cli.set_keep_alive(true);
    cli.set_tcp_nodelay(true);
    for (auto _ : state) {
        auto res = cli.Get(target);
        if (!res || res->status != 200) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(res->body);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Checkin(benchmark::State& state) {
    requests(state, CouponStore::Sync::Normal, "/checkin.php");
}
void BM_Redeem(benchmark::State& state) {
    requests(state, CouponStore::Sync::Normal, kRedeem);
}
void BM_RedeemSyncFull(benchmark::State& state) {
    requests(state, CouponStore::Sync::Full, kRedeem);
}

// The store alone, without HTTP: what one committed redemption costs.
void BM_StoreRedeem(benchmark::State& state) {
    CouponStore& store = service(CouponStore::Sync::Normal).store();
    for (auto _ : state) {
        if (store.redeem("BENCH234", "org.quenzolt.kip.wundo").status !=
            CouponStore::RedeemStatus::Granted) {
            state.SkipWithError("redeem refused");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_StoreRedeem)->ThreadRange(1, 16)->UseRealTime();
BENCHMARK(BM_Checkin)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_Redeem)->ThreadRange(1, 8)->UseRealTime();
BENCHMARK(BM_RedeemSyncFull)->ThreadRange(1, 8)->UseRealTime();

BENCHMARK_MAIN();
