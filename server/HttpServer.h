// The service's HTTP/1.1 front: event-driven connections (Boost.Beast over Asio) on a few
// threads, bounded against slow, idle and oversized clients, handing each whole request to
// a handler that knows nothing of sockets.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "server/HttpMessage.h"

namespace wundo::service {

struct HttpLimits {
    using Duration = std::chrono::milliseconds;
    // From a request's first byte to the end of its headers.
    Duration headerTimeout{5000};
    // A keep-alive connection waiting for its next request.
    Duration idleTimeout{10000};
    // Writing one answer.
    Duration writeTimeout{5000};
    // The request line and headers together; past it the answer is 431 (400 when the request
    // line alone is too long) and the connection is closed.
    std::size_t maxHeaderBytes = 8192;
    // Open connections; one past it is answered 503 and closed at once.
    int maxConnections = 1024;
    // Threads running connections, each its own event loop; 0 takes half the processors (at
    // least 1, at most 8), leaving the rest to the database and the clients on a shared host.
    int threads = 0;
    // Threads for the requests that may wait (on the store), taken in order of arrival; 0
    // runs them on the loops.
    int workers = 1;
    // After stop(), requests in progress get this long to be answered before the rest is cut.
    Duration stopGrace{1500};
};

class HttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    // True for a request whose handling may wait on something (a database): it runs on a
    // worker thread instead of its connection's loop. Null: every request on its loop.
    using Blocking = std::function<bool(const HttpRequest&)>;
    // Told of each request the server refuses by itself (431, 400, 503), with the status.
    using Refused = std::function<void(int status)>;

    HttpServer(Handler handler, Blocking blocking, Refused refused, HttpLimits limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens; port 0 takes a free one. A port another socket listens on is refused
    // (no SO_REUSEPORT). Returns the port, or -1 with `error` set.
    int bind(const std::string& host, int port, std::string& error);

    // Serves until stop(); false when there was nothing bound to serve.
    bool run();

    // Ends run(): no new connections, idle ones closed, requests in progress answered within
    // the stop grace. Safe from any thread and at any time, also before run().
    void stop();

    // True while run() accepts connections.
    bool isRunning() const;

    // Client connections open now.
    std::size_t openConnections() const;

    struct State; // the loop, the listener and the open connections

private:
    std::shared_ptr<State> state_;
};

} // namespace wundo::service
