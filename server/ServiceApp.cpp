/*
 * Answers the game's HTTP requests: the time, new coupon codes, redemptions, a health check,
 * metrics and, when configured, web files. The server calls handle, which times route, then
 * records and logs the result; route picks the method for the path and names the endpoint to count
 * it under. The coupon methods go through the store, and create first has to get past the rate
 * limiter. The clocks, the code source and the log are functions in the configuration, filled in
 * by the constructor before the server is built.
 */
#include "server/ServiceApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "server/CodeGenerator.h"
#include "server/CouponStore.h"

namespace wundo::service {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Candidate codes tried before create gives up and answers an empty code.
constexpr int kCreateAttempts = 8;

HttpResponse reply(std::string body) {
    HttpResponse res;
    res.body = std::move(body);
    return res;
}

// A refused request ends its connection, so nothing it carried is read as a next request.
HttpResponse refuse() {
    HttpResponse res = reply("bad request\n");
    res.status = 400;
    res.close = true;
    return res;
}

// Log text from the request: printable ASCII only, so no client can forge or garble lines.
std::string printable(const std::string& text, std::size_t max) {
    if (text.empty()) return "-";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        char c = text[i];
        // Bytes of 0x80 and above fail this test whether char is signed (they are negative) or
        // unsigned (they are past 0x7f), so each becomes one '?'.
        out += c >= 0x20 && c < 0x7f ? c : '?';
    }
    if (text.size() > max) out += "...";
    return out;
}

std::int64_t systemClock() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

ServiceApp::ServiceApp(CouponStore& store, ServiceConfig config)
    : store_(store), config_(std::move(config)),
      createLimit_(config_.createPerMinute, config_.createBurst) {
    // Empty functions are replaced here once, so the request methods call them without checking;
    // calling an empty std::function would throw.
    if (!config_.clock) config_.clock = systemClock;
    if (!config_.steadyClock) {
        config_.steadyClock = [] {
            return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count();
        };
    }
    if (!config_.newCode) config_.newCode = CodeGenerator::next;
    if (!config_.webDir.empty()) web_.emplace(config_.webDir);
    if (!config_.log) {
        config_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
    // Only the coupon script and the health check call the store.
    auto usesStore = [](const HttpRequest& req) {
        // Judged by path alone, so a coupon request that is later refused counts too. A new route
        // that calls the store has to be added here as well as in route.
        const std::string path = req.path();
        return path == "/coupon.php" || path == "/healthz";
    };
    // Built last, because its callbacks use the settings, metrics and web files of this object.
    server_ = std::make_unique<HttpServer>([this](const HttpRequest& req) { return handle(req); },
                                           usesStore, [this](int status) { logRefused(status); },
                                           config_.http);
}

ServiceApp::~ServiceApp() {
    stop();
}

int ServiceApp::bind(const std::string& host, int port, std::string* error) {
    std::string reason;
    int bound = server_->bind(host, port, reason);
    if (bound < 0 && error) *error = reason;
    return bound;
}

bool ServiceApp::listen() {
    return server_->run();
}

void ServiceApp::stop() {
    server_->stop();
}

bool ServiceApp::isRunning() const {
    return server_->isRunning();
}

// The endpoint starts as Other and route narrows it, so requests refused up front, unknown paths
// and web files are all counted under Other. The time covers the routing and any store call, but
// not the logging.
HttpResponse ServiceApp::handle(const HttpRequest& req) {
    const auto start = SteadyClock::now();
    Metrics::Endpoint endpoint = Metrics::Endpoint::Other;
    HttpResponse res = route(req, endpoint);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    metrics_.record(endpoint, res.status, seconds);
    logRequest(req, res, seconds * 1000);
    return res;
}

HttpResponse ServiceApp::route(const HttpRequest& req, Metrics::Endpoint& endpoint) {
    // Requests of the game are short GETs without a body; anything else is refused before
    // the body is read.
    bool body = req.hasHeader("Transfer-Encoding") ||
                (req.hasHeader("Content-Length") && req.header("Content-Length") != "0");
    // A target of 2048 characters passes and one of 2049 is refused. Content-Length is compared as
    // text, so "0" counts as no body while "00" is refused.
    if (body || req.target.size() > kMaxTargetLength) return refuse();
    const std::string path = req.path();
    if (req.method == "GET") {
        using E = Metrics::Endpoint;
        if (path == "/checkin.php") {
            endpoint = E::Checkin;
            return checkin(req);
        }
        if (path == "/coupon.php") return coupon(req, endpoint);
        if (path == "/healthz") {
            endpoint = E::Health;
            return health();
        }
        if (path == "/metrics") {
            endpoint = E::Metrics;
            HttpResponse res = reply(metrics_.render(server_->openConnections()));
            // The content type of the Prometheus text format, version included, by which a scraper
            // knows how to read the body.
            res.contentType = "text/plain; version=0.0.4";
            return res;
        }
    }
    // The fixed routes come first, so a web file of the same name cannot replace them. Other
    // methods end in the 404 below, even on a known path.
    if (web_ && req.method == "GET") return web_->serve(req);
    HttpResponse res = reply("not found\n");
    res.status = 404;
    return res;
}

HttpResponse ServiceApp::checkin(const HttpRequest&) {
    // The same clock stamps created coupons; the rate limit uses the steady one, which does not
    // jump when the system time is set.
    return reply(std::to_string(config_.clock()));
}

HttpResponse ServiceApp::failure() {
    metrics_.storeError();
    // The reason goes to the log only; the client sees an empty body with the 500.
    config_.log("coupon store: " + store_.lastError());
    HttpResponse res = reply("");
    res.status = 500;
    return res;
}

HttpResponse ServiceApp::health() {
    // Does not go through failure, since a health check answers 503 and has its own log text.
    if (store_.ping()) return reply("ok\n");
    metrics_.storeError();
    config_.log("health check: coupon store: " + store_.lastError());
    HttpResponse res = reply("store unavailable\n");
    res.status = 503;
    return res;
}

HttpResponse ServiceApp::coupon(const HttpRequest& req, Metrics::Endpoint& endpoint) {
    const std::string action = req.param("action");
    // Set before the action is known, so refused actions are counted apart from real creates and
    // redemptions.
    endpoint = Metrics::Endpoint::Coupon;
    if (action == "use_coupon") {
        endpoint = Metrics::Endpoint::Redeem;
        return useCoupon(req);
    }
    // A bad app is refused here with 400 before it costs a rate limit token; useCoupon answers a
    // bad app with "0" instead.
    if (action == "create" && CouponStore::isValidApp(req.param("app"))) {
        endpoint = Metrics::Endpoint::Create;
        return create(req, req.param("app"));
    }
    return refuse();
}

std::string ServiceApp::clientAddress(const HttpRequest& req) const {
    if (config_.trustProxy) {
        std::string_view forwarded = req.header("X-Forwarded-For");
        // From "a, b" this takes "b": a proxy appends the address it saw, while the entries before
        // it may have come from the client. Without a comma the whole header is the address, and a
        // missing or blank one falls back to the peer.
        auto comma = forwarded.rfind(',');
        std::string_view last =
            comma == std::string_view::npos ? forwarded : forwarded.substr(comma + 1);
        while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
        while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
        if (!last.empty()) return std::string(last);
    }
    return req.peer;
}

HttpResponse ServiceApp::create(const HttpRequest& req, const std::string& app) {
    const std::string client = RateLimiter::clientKey(clientAddress(req));
    const double now = config_.steadyClock();
    // The token is spent before a code is sought, so a request that then finds no code or meets a
    // store failure has still used one.
    if (!createLimit_.take(client, now)) {
        HttpResponse res = reply("too many requests\n");
        res.status = 429;
        // Rounded up to whole seconds: a wait of 3.2 is sent as 4, as 3 would bring the client
        // back before its token is there.
        res.headers.emplace_back("Retry-After", std::to_string(static_cast<int>(
                                                    std::ceil(createLimit_.wait(client, now)))));
        return res;
    }
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        auto code = CodeGenerator::normalize(config_.newCode());
        // A candidate that normalize rejects ends the search at once; it is not retried like a
        // code already taken.
        if (!code) break;
        Coupon coupon{*code, app, config_.friendCoins, config_.friendUses, config_.clock()};
        // The insert itself tells whether the code is free. Looking it up first would leave a gap
        // in which another request could take it.
        switch (store_.add(coupon)) {
        case CouponStore::AddResult::Added:
            return reply(*code);
        case CouponStore::AddResult::Exists:
            // Goes on with the next attempt of the for loop, with a fresh candidate.
            continue;
        case CouponStore::AddResult::Failed:
            return failure();
        }
    }
    // The game shows "no code to give" for an empty answer.
    config_.log("create: no unused code found");
    return reply("");
}

HttpResponse ServiceApp::useCoupon(const HttpRequest& req) {
    auto code = CodeGenerator::normalize(req.param("code"));
    const std::string app = req.param("app");
    // The same "0" as for a refused redemption, so the game cannot tell a malformed code from an
    // unknown or used-up one. The store is not asked.
    if (!code || !CouponStore::isValidApp(app)) return reply("0");
    // The check and the decrement happen in this one call, so two friends cannot both take the
    // last use.
    CouponStore::Redeemed redeemed = store_.redeem(*code, app);
    switch (redeemed.status) {
    case CouponStore::RedeemStatus::Granted:
        return reply(std::to_string(redeemed.coins));
    case CouponStore::RedeemStatus::Refused:
        return reply("0");
    case CouponStore::RedeemStatus::Failed:
        // Leaves the switch for the failure answer below, so a store error is a 500 and not taken
        // for a refused code.
        break;
    }
    return failure();
}

void ServiceApp::logRequest(const HttpRequest& req, const HttpResponse& res, double ms) {
    // The query is left out: it carries the codes, which are worth coins to whoever reads
    // them. The action is named only when it is one the service knows.
    const std::string path = req.path();
    std::string line = printable(req.method, 16) + " " + printable(path, 64);
    if (path == "/coupon.php") {
        const std::string action = req.param("action");
        if (action == "create" || action == "use_coupon") line += " action=" + action;
    }
    char tail[48];
    // Only the status and the time go through the fixed buffer; snprintf cuts a longer result
    // instead of writing past its end.
    std::snprintf(tail, sizeof tail, " %d %.3fms", res.status, ms);
    config_.log(line + tail);
}

void ServiceApp::logRefused(int status) {
    // Zero seconds, as there was no handled request to time.
    metrics_.record(Metrics::Endpoint::Refused, status, 0);
    // Refused before a request could be read: no method or path to show.
    config_.log("- - " + std::to_string(status) + " -");
}

} // namespace wundo::service
