#include "server/ServiceApp.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include "server/CodeGenerator.h"
#include "server/CouponStore.h"

namespace wundo::service {

namespace {

using httplib::Request;
using httplib::Response;
using HandlerResponse = httplib::Server::HandlerResponse;
using SteadyClock = std::chrono::steady_clock;

// Candidate codes tried before create gives up and answers an empty code.
constexpr int kCreateAttempts = 8;

// When the request on this worker thread reached the service. A worker handles one request
// at a time, so the logger on the same thread finds the start of its own request.
thread_local std::optional<SteadyClock::time_point> requestStart;

void reply(Response& res, const std::string& body) {
    res.set_content(body, "text/plain");
}

void refuse(Response& res) {
    res.status = 400;
    reply(res, "bad request\n");
}

// Log text from the request: printable ASCII only, so no client can forge or garble lines.
std::string printable(const std::string& text, std::size_t max) {
    if (text.empty()) return "-";
    std::string out;
    for (std::size_t i = 0; i < text.size() && i < max; ++i) {
        char c = text[i];
        out += c >= 0x20 && c < 0x7f ? c : '?';
    }
    if (text.size() > max) out += "...";
    return out;
}

std::int64_t systemClock() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

// The library's own stop() does nothing until the accept loop has started; closing the
// listening socket directly also ends a loop that has yet to start.
class ServiceApp::Server : public httplib::Server {
public:
    // The library listens with a queue of 5 connections; a burst of players beyond that
    // waits a second for the retried handshake. Listening again only widens the queue.
    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }

    void closeListener() {
        socket_t sock = svr_sock_.exchange(INVALID_SOCKET);
        if (sock != INVALID_SOCKET) {
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
        }
    }
};

ServiceApp::ServiceApp(CouponStore& store, ServiceConfig config)
    : store_(store), config_(std::move(config)), server_(std::make_unique<Server>()) {
    if (!config_.clock) config_.clock = systemClock;
    if (!config_.newCode) config_.newCode = CodeGenerator::next;
    if (!config_.log) {
        config_.log = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    }
    routes();
}

ServiceApp::~ServiceApp() {
    stop();
}

void ServiceApp::routes() {
    // Headers and body go out in separate writes; without this, Nagle holds the body back
    // until the client acknowledges the headers, which costs a keep-alive client 40 ms.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100);
    server_->set_pre_routing_handler([](const Request& req, Response& res) {
        requestStart = SteadyClock::now();
        // Requests of the game are short GETs without a body; anything else is refused
        // before the body is read.
        bool body =
            req.has_header("Transfer-Encoding") ||
            (req.has_header("Content-Length") && req.get_header_value("Content-Length") != "0");
        if (body || req.target.size() > kMaxTargetLength) {
            refuse(res);
            return HandlerResponse::Handled;
        }
        return HandlerResponse::Unhandled;
    });
    server_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
            // The library's own limits (URI length, payload) answer as every other refusal.
            if (res.status == 413 || res.status == 414) res.status = 400;
            if (res.status == 400) {
                // An unread body must not be taken for the next request on this connection.
                res.set_header("Connection", "close");
                if (res.body.empty()) reply(res, "bad request\n");
            }
            return HandlerResponse::Handled;
        }));
    server_->set_logger([this](const Request& req, const Response& res) { logRequest(req, res); });
    server_->Get("/checkin.php", [this](const Request& req, Response& res) { checkin(req, res); });
    server_->Get("/coupon.php", [this](const Request& req, Response& res) { coupon(req, res); });
}

int ServiceApp::bind(const std::string& host, int port) {
    int bound = port == 0 ? server_->bind_to_any_port(host)
                          : (server_->bind_to_port(host, port) ? port : -1);
    if (bound > 0) server_->widenBacklog();
    return bound;
}

bool ServiceApp::listen() {
    return server_->listen_after_bind();
}

void ServiceApp::stop() {
    server_->closeListener();
}

bool ServiceApp::isRunning() const {
    return server_->is_running();
}

void ServiceApp::checkin(const Request&, Response& res) {
    reply(res, std::to_string(config_.clock()));
}

void ServiceApp::coupon(const Request& req, Response& res) {
    const std::string action = req.get_param_value("action");
    if (action == "use_coupon") {
        useCoupon(req, res);
    } else if (action == "create" && CouponStore::isValidApp(req.get_param_value("app"))) {
        create(req.get_param_value("app"), res);
    } else {
        refuse(res);
    }
}

void ServiceApp::create(const std::string& app, Response& res) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        auto code = CodeGenerator::normalize(config_.newCode());
        if (!code) break;
        Coupon coupon{*code, app, config_.friendCoins, config_.friendUses, config_.clock()};
        switch (store_.add(coupon)) {
        case CouponStore::AddResult::Added:
            reply(res, *code);
            return;
        case CouponStore::AddResult::Exists:
            continue;
        case CouponStore::AddResult::Failed:
            config_.log("coupon store: " + store_.lastError());
            res.status = 500;
            return;
        }
    }
    // The game shows "no code to give" for an empty answer.
    config_.log("create: no unused code found");
    reply(res, "");
}

void ServiceApp::useCoupon(const Request& req, Response& res) {
    auto code = CodeGenerator::normalize(req.get_param_value("code"));
    const std::string app = req.get_param_value("app");
    if (!code || !CouponStore::isValidApp(app)) {
        reply(res, "0");
        return;
    }
    CouponStore::Redeemed redeemed = store_.redeem(*code, app);
    switch (redeemed.status) {
    case CouponStore::RedeemStatus::Granted:
        reply(res, std::to_string(redeemed.coins));
        return;
    case CouponStore::RedeemStatus::Refused:
        reply(res, "0");
        return;
    case CouponStore::RedeemStatus::Failed:
        config_.log("coupon store: " + store_.lastError());
        res.status = 500;
        return;
    }
}

void ServiceApp::logRequest(const Request& req, const Response& res) {
    // The query is left out: it carries the codes, which are worth coins to whoever reads
    // them. The action is named only when it is one the service knows.
    std::string line = printable(req.method, 16) + " " + printable(req.path, 64);
    if (req.path == "/coupon.php") {
        const std::string action = req.get_param_value("action");
        if (action == "create" || action == "use_coupon") line += " action=" + action;
    }
    line += " " + std::to_string(res.status);
    if (requestStart) {
        auto elapsed =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - *requestStart);
        char ms[32];
        std::snprintf(ms, sizeof ms, " %.3fms", elapsed.count());
        line += ms;
        requestStart.reset();
    } else {
        line += " -";
    }
    config_.log(line);
}

} // namespace wundo::service
