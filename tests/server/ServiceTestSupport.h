// Shared pieces of the service tests: a scratch folder and a service running on a port the
// system picks, with a client for it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>
#include <httplib.h>

#include "server/CouponStore.h"
#include "server/ServiceApp.h"

namespace wundo::service::test {

inline constexpr const char* kApp = "org.quenzolt.kip.wundo";

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wundo-svc-XXXXXX");
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::unique_ptr<CouponStore> openStore(const std::string& path) {
    std::string error;
    auto store = CouponStore::open(path, CouponStore::Sync::Normal, error);
    EXPECT_TRUE(store) << error;
    return store;
}

// The service on its own thread, on 127.0.0.1 and a free port, until stop() or destruction.
class RunningService {
public:
    RunningService(CouponStore& store, ServiceConfig config) {
        if (!config.log) config.log = [](const std::string&) {};
        app_ = std::make_unique<ServiceApp>(store, std::move(config));
        port_ = app_->bind("127.0.0.1", 0);
        EXPECT_GT(port_, 0);
        thread_ = std::thread([this] { app_->listen(); });
        while (port_ > 0 && !app_->isRunning()) std::this_thread::yield();
    }
    ~RunningService() { stop(); }

    // Returns once every request taken has been answered and logged.
    void stop() {
        app_->stop();
        if (thread_.joinable()) thread_.join();
    }

    int port() const { return port_; }

    // A new client of the service (one connection each, for use on one thread).
    std::unique_ptr<httplib::Client> client() const {
        return std::make_unique<httplib::Client>("127.0.0.1", port_);
    }

    // GET of a target as it stands on the wire; the status (0 for no reply) and the body.
    std::pair<int, std::string> get(const std::string& target) const {
        auto cli = client();
        cli->set_url_encode(false);
        auto res = cli->Get(target.c_str());
        return res ? std::pair{res->status, res->body} : std::pair{0, std::string()};
    }

    std::string create(const std::string& app = kApp) const {
        return get("/coupon.php?action=create&app=" + app).second;
    }
    std::string redeem(const std::string& code, const std::string& app = kApp) const {
        return get("/coupon.php?action=use_coupon&code=" + code + "&app=" + app).second;
    }

private:
    std::unique_ptr<ServiceApp> app_;
    int port_ = -1;
    std::thread thread_;
};

} // namespace wundo::service::test
