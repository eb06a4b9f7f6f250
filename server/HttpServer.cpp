#include "server/HttpServer.h"

#include "server/HttpRead.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace wundo::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using boost::system::error_code;

namespace {

// How long, and for how many bytes, a closing connection keeps reading what the client still
// sends, so that the answer is not lost to a reset; the client has had its answer and end of
// stream by then.
constexpr std::chrono::milliseconds kLingerTime{1000};
constexpr std::size_t kLingerBytes = 64 * 1024;
// A large answer (the web build's files run to megabytes) gets more time to be written: the
// write timeout plus a millisecond for each this many bytes, so a phone on a slow link still
// gets the whole file, and a client reading slower than 32 KB/s is still cut off.
constexpr std::size_t kBytesPerWriteMs = 32;

} // namespace

class Session;

struct HttpServer::State {
    State(Handler h, Blocking b, Refused r, HttpLimits l)
        : handler(std::move(h)), blocking(std::move(b)), refused(std::move(r)),
          limits(withThreads(l)), loops(makeLoops(limits.threads)) {
        for (auto& loop : loops) busy.push_back(net::make_work_guard(*loop));
        if (limits.workers > 0) workers.emplace(static_cast<std::size_t>(limits.workers));
    }
    ~State() {
        if (workers) workers->join();
    }

    static HttpLimits withThreads(HttpLimits l) {
        if (l.threads <= 0) {
            l.threads =
                static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 8u));
        }
        return l;
    }
    static std::vector<std::unique_ptr<net::io_context>> makeLoops(int count) {
        std::vector<std::unique_ptr<net::io_context>> made;
        for (int i = 0; i < count; ++i) made.push_back(std::make_unique<net::io_context>(1));
        return made;
    }

    void accept();
    void beginStop();
    void stopLoops();
    void sessionEnded(Session* session);

    Handler handler;
    Blocking blocking;
    Refused refused;
    HttpLimits limits;
    std::atomic<bool> stopping{false};
    std::atomic<bool> running{false};
    std::atomic<bool> finished{false};

    std::mutex sessionsMutex;
    std::unordered_map<Session*, std::weak_ptr<Session>> sessions;

    // One event loop for each thread, as nginx has one for each worker: a connection stays on
    // the loop that accepted it, so its events never cross threads. Declared before what uses
    // them, so they go last: their pending handlers may still hold sessions, which tell the
    // members above when they end.
    std::vector<std::unique_ptr<net::io_context>> loops;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> busy;
    std::size_t nextLoop = 0; // on loop 0, like the acceptor
    tcp::acceptor acceptor{*loops.front()};
    net::steady_timer grace{*loops.front()};
    net::steady_timer acceptRetry{*loops.front()};
    // Requests that wait on the store, off the loops, so a slow database never holds up
    // the connections that share a loop with them.
    std::optional<net::thread_pool> workers;
};

// One client connection: requests are read and answered one after another on its strand.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpServer::State& server, tcp::socket socket)
        : server_(server), stream_(std::move(socket)),
          buffer_(server.limits.maxHeaderBytes + 16384) {}
    ~Session() { server_.sessionEnded(this); }

    void start() {
        error_code ec;
        auto endpoint = stream_.socket().remote_endpoint(ec);
        if (!ec) peer_ = endpoint.address().to_string();
        stream_.socket().set_option(tcp::no_delay(true), ec);
        net::dispatch(stream_.get_executor(),
                      [self = shared_from_this()] { self->awaitRequest(); });
    }

    // From stop(): a connection waiting for a request ends now; one being answered ends
    // after its answer.
    void stop() {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->writing_) self->stream_.cancel();
        });
    }

private:
    // Waits, within the idle timeout, for the first byte of the next request.
    void awaitRequest() {
        if (server_.stopping) return;
        if (buffer_.size() > 0) return readHeader(); // pipelined
        stream_.expires_after(server_.limits.idleTimeout);
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this()](error_code ec, std::size_t n) {
                                    if (ec) return; // idle timeout, client gone or stopping
                                    self->buffer_.commit(n);
                                    self->readHeader();
                                });
    }

    // The whole request line and headers must arrive within the header timeout.
    void readHeader() {
        if (server_.stopping) return;
        parser_.emplace();
        prepareRequestParser(*parser_, server_.limits.maxHeaderBytes);
        stream_.expires_after(server_.limits.headerTimeout);
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](error_code ec, std::size_t) { self->onHeader(ec); });
    }

    void onHeader(error_code ec) {
        if (ec) {
            if (auto refusal = refusalFor(ec)) refuse(refusal->status, refusal->reason);
            return;
        }
        RequestHead head = requestFromParser(*parser_, peer_);
        HttpRequest& request = head.request;
        const unsigned version = head.version;
        const bool keepAlive = head.keepAlive;
        if (!server_.workers || !server_.blocking || !server_.blocking(request)) {
            return respond(server_.handler(request), version, keepAlive);
        }
        writing_ = true; // busy: a stop lets the answer out
        // The loop is kept running until the answer is back, also through a stop.
        auto loopBusy = net::make_work_guard(stream_.get_executor());
        net::post(*server_.workers, [self = shared_from_this(), request = std::move(request),
                                     version, keepAlive, loopBusy = std::move(loopBusy)] {
            HttpResponse answer = self->server_.handler(request);
            net::post(self->stream_.get_executor(),
                      [self, answer = std::move(answer), version, keepAlive]() mutable {
                          self->respond(std::move(answer), version, keepAlive);
                      });
        });
    }

    void respond(HttpResponse answer, unsigned version, bool keepAliveAsked) {
        const bool keepAlive = keepAliveAsked && !answer.close && !server_.stopping;
        response_.emplace();
        response_->version(version);
        response_->result(static_cast<unsigned>(answer.status));
        if (!answer.contentType.empty()) {
            response_->set(http::field::content_type, answer.contentType);
        }
        for (const auto& [name, value] : answer.headers) response_->set(name, value);
        response_->body() = std::move(answer.body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        write(keepAlive);
    }

    void write(bool keepAlive) {
        writing_ = true;
        stream_.expires_after(
            server_.limits.writeTimeout +
            std::chrono::milliseconds(response_->body().size() / kBytesPerWriteMs));
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](error_code ec, std::size_t) {
                              self->writing_ = false;
                              self->response_.reset();
                              if (ec) return;
                              if (keepAlive && !self->server_.stopping) return self->awaitRequest();
                              self->linger();
                          });
    }

    // An answer the server gives by itself, closing the connection after it.
    void refuse(int status, std::string_view reason) {
        if (server_.refused) server_.refused(status);
        canned_ = cannedAnswer(status, reason);
        writing_ = true;
        stream_.expires_after(server_.limits.writeTimeout);
        net::async_write(stream_, net::buffer(canned_),
                         [self = shared_from_this()](error_code ec, std::size_t) {
                             self->writing_ = false;
                             if (!ec) self->linger();
                         });
    }

    // Ends the sending side at once, then drops what the client still sends for a moment,
    // so the answer reaches it before the connection closes.
    void linger() {
        error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        if (server_.stopping) return;
        stream_.expires_after(kLingerTime);
        drain(0);
    }

    void drain(std::size_t drained) {
        if (drained >= kLingerBytes) return;
        buffer_.clear();
        stream_.async_read_some(buffer_.prepare(4096),
                                [self = shared_from_this(), drained](error_code ec, std::size_t n) {
                                    if (!ec) self->drain(drained + n);
                                });
    }

    HttpServer::State& server_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::optional<http::response<http::string_body>> response_;
    std::string canned_;
    std::string peer_;
    bool writing_ = false;
};

void HttpServer::State::accept() {
    net::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) {
            std::shared_ptr<Session> session;
            {
                std::lock_guard lock(sessionsMutex);
                if (static_cast<int>(sessions.size()) < limits.maxConnections) {
                    session = std::make_shared<Session>(*this, std::move(socket));
                    sessions.emplace(session.get(), session);
                }
            }
            if (session) {
                session->start();
            } else {
                // Full: a short refusal on the fresh connection, which has nothing to read yet.
                if (refused) refused(503);
                static const std::string full = cannedAnswer(503, "Service Unavailable");
                error_code ignored;
                socket.non_blocking(true, ignored);
                socket.write_some(net::buffer(full), ignored);
                socket.shutdown(tcp::socket::shutdown_both, ignored);
                socket.close(ignored);
            }
            return accept();
        }
        if (ec == net::error::connection_aborted) return accept(); // gone before it was taken
        // Out of descriptors or memory, most likely: retrying at once would only spin, and
        // connections that close meanwhile make room.
        acceptRetry.expires_after(std::chrono::milliseconds(100));
        acceptRetry.async_wait([this](error_code waited) {
            if (!waited && !stopping) accept();
        });
    });
}

void HttpServer::State::beginStop() {
    error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    std::vector<std::shared_ptr<Session>> open;
    {
        std::lock_guard lock(sessionsMutex);
        for (auto& [raw, weak] : sessions) {
            if (auto s = weak.lock()) open.push_back(std::move(s));
        }
    }
    // Each loop ends once its connections have; whatever is still open after the grace is
    // cut off with the loops.
    for (auto& guard : busy) guard.reset();
    if (open.empty()) return;
    for (auto& s : open) s->stop();
    grace.expires_after(limits.stopGrace);
    grace.async_wait([this](error_code ec) {
        if (!ec) stopLoops();
    });
    // The last connection may have ended before the timer was set.
    std::lock_guard lock(sessionsMutex);
    if (sessions.empty()) grace.cancel();
}

void HttpServer::State::stopLoops() {
    for (auto& loop : loops) loop->stop();
}

void HttpServer::State::sessionEnded(Session* session) {
    std::lock_guard lock(sessionsMutex);
    sessions.erase(session);
    if (sessions.empty() && stopping && !finished) {
        net::post(*loops.front(), [this] { grace.cancel(); });
    }
}

HttpServer::HttpServer(Handler handler, Blocking blocking, Refused refused, HttpLimits limits)
    : state_(std::make_shared<State>(std::move(handler), std::move(blocking), std::move(refused),
                                     limits)) {}

HttpServer::~HttpServer() {
    stop();
    state_->finished = true;
}

int HttpServer::bind(const std::string& host, int port, std::string& error) {
    error_code ec;
    net::ip::address address = net::ip::make_address(host, ec);
    if (ec) {
        tcp::resolver resolver(*state_->loops.front());
        auto found = resolver.resolve(host, "", ec);
        if (ec || found.empty()) {
            error = host + ": " + (ec ? ec.message() : "no address");
            return -1;
        }
        address = found.begin()->endpoint().address();
    }
    tcp::acceptor& acceptor = state_->acceptor;
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    // SO_REUSEADDR only lets a restart bind past connections still closing; without
    // SO_REUSEPORT a port another program listens on stays refused.
    if (acceptor.open(endpoint.protocol(), ec) ||
        acceptor.set_option(net::socket_base::reuse_address(true), ec) ||
        acceptor.bind(endpoint, ec) ||
        acceptor.listen(net::socket_base::max_listen_connections, ec)) {
        error = ec.message();
        acceptor.close(ec);
        return -1;
    }
    return acceptor.local_endpoint().port();
}

bool HttpServer::run() {
    State& s = *state_;
    if (s.stopping) return true;
    if (!s.acceptor.is_open()) return false;
    s.running = true;
    net::dispatch(*s.loops.front(), [&s] {
        if (!s.stopping) s.accept();
    });
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < s.loops.size(); ++i) {
        threads.emplace_back([&s, i] { s.loops[i]->run(); });
    }
    s.loops.front()->run();
    for (auto& t : threads) t.join();
    s.running = false;
    return true;
}

void HttpServer::stop() {
    State& s = *state_;
    if (s.stopping.exchange(true)) return;
    s.running = false;
    net::post(*s.loops.front(), [&s] { s.beginStop(); });
}

bool HttpServer::isRunning() const {
    return state_->running;
}

std::size_t HttpServer::openConnections() const {
    std::lock_guard lock(state_->sessionsMutex);
    return state_->sessions.size();
}

} // namespace wundo::service
