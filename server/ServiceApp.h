// The HTTP side of the online service: check-in time and coupon codes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/HttpMessage.h"
#include "server/HttpServer.h"
#include "server/Metrics.h"
#include "server/RateLimiter.h"
#include "server/WebFiles.h"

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
    // Timeouts, sizes and threads of the HTTP front.
    HttpLimits http;
    // create, per client address: this many at once, then this many a minute.
    int createBurst = 20;
    int createPerMinute = 10;
    // The client address is the last one in X-Forwarded-For (the one the proxy in front
    // added) rather than the connection's peer. Only behind a proxy that sets it.
    bool trustProxy = false;
    // Seconds on a steady scale, for the rate limit; the steady clock when empty.
    std::function<double()> steadyClock;
    // The web build's page, served beside the routes when set (WebFiles).
    std::string webDir;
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

    // Binds the listening socket; port 0 takes a free one, a port in use is refused.
    // Returns the port, or -1 with the reason in `error` when given.
    int bind(const std::string& host, int port, std::string* error = nullptr);

    // Serves on the bound socket until stop(); false when serving failed.
    bool listen();

    // Ends listen() after the requests in progress are answered. Safe from any thread and
    // at any time, also before listen() has started.
    void stop();

    // True while listen() accepts connections.
    bool isRunning() const;

    // Answers one request, as the server does for each it reads, and logs it. Needs no
    // socket: safe from any thread, also without bind() or listen().
    HttpResponse handle(const HttpRequest& req);

private:
    HttpResponse route(const HttpRequest& req, Metrics::Endpoint& endpoint);
    HttpResponse health();
    // A 500 for a failed store call, logged and counted.
    HttpResponse failure();
    HttpResponse checkin(const HttpRequest& req);
    HttpResponse coupon(const HttpRequest& req, Metrics::Endpoint& endpoint);
    HttpResponse create(const HttpRequest& req, const std::string& app);
    std::string clientAddress(const HttpRequest& req) const;
    HttpResponse useCoupon(const HttpRequest& req);
    void logRequest(const HttpRequest& req, const HttpResponse& res, double ms);
    void logRefused(int status);

    CouponStore& store_;
    ServiceConfig config_;
    RateLimiter createLimit_;
    Metrics metrics_;
    std::unique_ptr<HttpServer> server_;
    std::optional<WebFiles> web_;
};

} // namespace wundo::service
