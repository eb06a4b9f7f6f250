// wundo-service: serves the game's check-in time and coupon codes, or adds a promotional
// code to the database (add-code).
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <thread>

#include "server/CouponStore.h"
#include "server/ServiceApp.h"
#include "server/ServiceOptions.h"

using namespace wundo::service;

namespace {

int addCode(CouponStore& store, const ServiceOptions& options) {
    Coupon coupon{options.code, options.app, options.coins, options.uses,
                  static_cast<std::int64_t>(std::time(nullptr))};
    switch (store.add(coupon)) {
    case CouponStore::AddResult::Added:
        std::printf("added %s: %d coins, %d uses, app %s\n", coupon.code.c_str(), coupon.coins,
                    coupon.usesLeft, coupon.app.c_str());
        return 0;
    case CouponStore::AddResult::Exists:
        std::fprintf(stderr, "wundo-service: code %s exists already\n", coupon.code.c_str());
        return 1;
    case CouponStore::AddResult::Failed:
        break;
    }
    std::fprintf(stderr, "wundo-service: %s\n", store.lastError().c_str());
    return 1;
}

int serve(CouponStore& store, const ServiceOptions& options) {
    // The signals are taken by one waiting thread; every thread started from here on
    // inherits the mask, so none of them is interrupted mid-request.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGUSR1); // wakes the waiter when serving ends by itself
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    ServiceConfig config;
    config.friendCoins = options.friendCoins;
    config.friendUses = options.friendUses;
    config.http = options.http;
    config.http.workers = options.workers.value_or(
        CouponStore::isPostgres(options.db) ? options.store.connections : 1);
    config.createBurst = options.createBurst;
    config.createPerMinute = options.createPerMinute;
    config.trustProxy = options.trustProxy;
    config.webDir = options.web;
    ServiceApp app(store, config);
    std::string error;
    int port = app.bind(options.bind, options.port, &error);
    if (port < 0) {
        std::fprintf(stderr, "wundo-service: cannot listen on %s:%d: %s\n", options.bind.c_str(),
                     options.port, error.c_str());
        return 1;
    }
    std::printf("wundo-service listening on %s:%d\n", options.bind.c_str(), port);
    std::fflush(stdout);

    // The request log is written in blocks (a write for each line would cost a quarter of
    // the check-in rate); this thread empties it four times a second and at the end.
    std::setvbuf(stderr, nullptr, _IOFBF, 1 << 16);
    std::thread waiter([&] {
        const timespec tick{0, 250'000'000};
        for (;;) {
            int signal = sigtimedwait(&signals, nullptr, &tick);
            std::fflush(stderr);
            if (signal == SIGUSR1) return;
            if (signal == SIGTERM || signal == SIGINT) {
                std::fprintf(stderr, "wundo-service: %s, stopping\n", strsignal(signal));
                app.stop();
            }
        }
    });
    bool served = app.listen();
    pthread_kill(waiter.native_handle(), SIGUSR1);
    waiter.join();
    std::fflush(stderr);
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ServiceOptions::parse({argv + 1, argv + argc}, error);
    if (!options) {
        std::fprintf(stderr, "wundo-service: %s\n%s", error.c_str(),
                     ServiceOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", ServiceOptions::helpText().c_str());
        return 0;
    }
    if (options->version) {
        std::printf("wundo-service %s\n", WUNDO_VERSION);
        return 0;
    }
    auto store = CouponStore::open(options->db, options->store, error);
    if (!store) {
        std::fprintf(stderr, "wundo-service: %s\n", error.c_str());
        return 1;
    }
    return options->addCode ? addCode(*store, *options) : serve(*store, *options);
}
