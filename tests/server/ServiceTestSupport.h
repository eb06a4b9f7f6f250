// Shared pieces of the service tests: a scratch folder, a coupon store of either kind and a
// service running on a port the system picks, with a client for it.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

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

inline std::unique_ptr<CouponStore> openStore(const std::string& db) {
    std::string error;
    auto store = CouponStore::open(db, {}, error);
    EXPECT_TRUE(store) << error;
    return store;
}

// The tests of the stores run over both kinds. PostgreSQL is the throw-away cluster that
// tests/server/with-postgresql.sh starts around the test program (ctest runs them so).
enum class StoreKind { Sqlite, Postgres };

inline std::string storeKindName(const ::testing::TestParamInfo<StoreKind>& info) {
    return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// Why PostgreSQL cannot be used here, or empty when it can.
inline std::string postgresUnavailable() {
    if (std::getenv("WUNDO_TEST_POSTGRES")) return {};
    const char* why = std::getenv("WUNDO_TEST_POSTGRES_UNAVAILABLE");
    return why ? why
               : "no PostgreSQL cluster: ctest runs these tests under "
                 "tests/server/with-postgresql.sh";
}

// An empty coupon database of one kind, for one test.
class TestDatabase {
public:
    explicit TestDatabase(StoreKind kind) : kind_(kind) {
        if (kind_ == StoreKind::Sqlite) {
            db_ = dir_.file("coupons.db");
        } else {
            db_ = std::getenv("WUNDO_TEST_POSTGRES") ? std::getenv("WUNDO_TEST_POSTGRES") : "";
            exec("SET client_min_messages = warning; DROP SCHEMA IF EXISTS public CASCADE; "
                 "CREATE SCHEMA public");
        }
    }

    const std::string& db() const { return db_; }
    std::unique_ptr<CouponStore> open() const { return openStore(db_); }

    // Runs SQL on the database outside any store; false (and a failed check) on an error.
    bool exec(const std::string& sql) const {
        if (kind_ == StoreKind::Sqlite) {
            sqlite3* db = nullptr;
            bool ok = sqlite3_open(db_.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
            EXPECT_TRUE(ok) << sqlite3_errmsg(db) << " in " << sql;
            sqlite3_close(db);
            return ok;
        }
        PGconn* pg = PQconnectdb(db_.c_str());
        PGresult* result = PQexec(pg, sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        EXPECT_TRUE(ok) << PQerrorMessage(pg) << " in " << sql;
        PQclear(result);
        PQfinish(pg);
        return ok;
    }

private:
    StoreKind kind_;
    ScratchDir dir_;
    std::string db_;
};

// A test over a store of each kind; the PostgreSQL one is skipped, saying why, when there is
// no cluster.
class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            if (std::string why = postgresUnavailable(); !why.empty()) GTEST_SKIP() << why;
        }
        database = std::make_unique<TestDatabase>(GetParam());
        store = database->open();
        ASSERT_TRUE(store);
    }

    // Closes the store and opens it again on the same database, as a restart does.
    void reopen() {
        store.reset();
        store = database->open();
        ASSERT_TRUE(store);
    }

    std::unique_ptr<TestDatabase> database;
    std::unique_ptr<CouponStore> store;
};

#define WUNDO_STORE_TESTS(suite)                                                                   \
    INSTANTIATE_TEST_SUITE_P(                                                                      \
        Stores, suite, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), storeKindName)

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

// Answers to one redemption of a code of 10 coins from each of `clients` clients at once, the
// client i on ports[i % ports.size()].
struct RedeemRush {
    int granted = 0; // answered 10
    int refused = 0; // answered 0
    int other = 0;   // anything else, or no answer
};
inline RedeemRush redeemAtOnce(const std::string& code, int clients, std::vector<int> ports) {
    std::latch start(clients);
    std::atomic<int> granted = 0, refused = 0, other = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i) {
        threads.emplace_back([&, port = ports[i % ports.size()]] {
            httplib::Client cli("127.0.0.1", port);
            start.arrive_and_wait();
            auto res = cli.Get("/coupon.php?action=use_coupon&code=" + code + "&app=" + kApp);
            std::string body = res && res->status == 200 ? res->body : "failed";
            (body == "10" ? granted : body == "0" ? refused : other)++;
        });
    }
    for (auto& t : threads) t.join();
    return {granted, refused, other};
}

// A client connection driven byte by byte.
class RawClient {
public:
    explicit RawClient(int port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() { close(fd_); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }

    // False once the server has closed or reset the connection.
    bool send(const std::string& data) {
        return ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(data.size());
    }

    // Everything the server sends until it ends the connection, or until `limit` passes.
    // `closed` tells which of the two it was.
    std::string readAll(std::chrono::milliseconds limit, bool& closed) {
        std::string out;
        closed = false;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (poll(&p, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
            char buf[4096];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

} // namespace wundo::service::test
