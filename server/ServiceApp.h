// The HTTP side of the online service: check-in time and coupon codes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

namespace wundo::service {

class CouponStore;

struct ServiceConfig {
    int friendCoins = 10; // what a player's own code grants each friend
    int friendUses = 5;   // how many friends can redeem it
    // The service clock in Unix seconds; the system clock when empty.
    std::function<std::int64_t()> clock;
    // Makes a candidate code for create; CodeGenerator::next when empty.
    std::function<std::string()> newCode;
    // Receives one line per request; stderr when empty.
    std::function<void(const std::string&)> log;
};

class ServiceApp {
public:
    // The longest request target taken; longer ones are refused with 400.
    static constexpr std::size_t kMaxTargetLength = 2048;

    // Sets up the routes over a store that outlives the service.
    ServiceApp(CouponStore& store, ServiceConfig config);
    // Stops listening; the thread running listen() must have been joined before.
    ~ServiceApp();
    ServiceApp(const ServiceApp&) = delete;
    ServiceApp& operator=(const ServiceApp&) = delete;

    // Binds the listening socket; port 0 takes a free one. Returns the port, or -1.
    int bind(const std::string& host, int port);

    // Serves on the bound socket until stop(); false when serving failed.
    bool listen();

    // Ends listen() after the requests in progress are answered. Safe from any thread and
    // at any time, also before listen() has started.
    void stop();

    // True while listen() accepts connections.
    bool isRunning() const;

private:
    class Server;

    void routes();
    void checkin(const httplib::Request& req, httplib::Response& res);
    void coupon(const httplib::Request& req, httplib::Response& res);
    void create(const std::string& app, httplib::Response& res);
    void useCoupon(const httplib::Request& req, httplib::Response& res);
    void logRequest(const httplib::Request& req, const httplib::Response& res);

    CouponStore& store_;
    ServiceConfig config_;
    std::unique_ptr<Server> server_;
};

} // namespace wundo::service
