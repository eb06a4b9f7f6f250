// Shared by the service's fuzz targets: the service they put requests to.
#pragma once

#include "FuzzSupport.h"

#include "server/CouponStore.h"
#include "server/ServiceApp.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace fuzzsupport {

// The service for this input: a coupon store in a file of this process's own holding one
// friend code, a fixed clock, a steady clock one second on for each input, and its log lines
// to `log`. Made afresh every 1000 inputs, so that created codes do not pile up for the whole
// run.
inline wundo::service::ServiceApp& service(const std::string& name,
                                           std::function<void(const std::string&)> log) {
    using namespace wundo::service;
    static std::unique_ptr<CouponStore> store;
    static std::unique_ptr<ServiceApp> app;
    static int runs = 0;
    if (runs++ % 1000 == 0) {
        app.reset();
        store.reset();
        const std::string file = "/tmp/fuzz-" + name + "-" + std::to_string(::getpid()) + ".db";
        for (const char* end : {"", "-wal", "-shm"}) std::remove((file + end).c_str());
        std::string error;
        store = CouponStore::open(file, {}, error);
        require(store != nullptr, "a coupon store opens");
        store->add({"FRIEND22", "org.quenzolt.kip.wundo", 10, 1000000, 0});
        ServiceConfig config;
        config.clock = [] { return std::int64_t{1800000000}; };
        config.steadyClock = [] { return static_cast<double>(runs); };
        config.log = std::move(log);
        app = std::make_unique<ServiceApp>(*store, config);
    }
    return *app;
}

} // namespace fuzzsupport
