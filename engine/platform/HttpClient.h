// GET requests to the game's online service, performed off the main thread (on the web, by the
// browser's fetch between frames).
//
// send() hands a request to a worker thread that runs every transfer at once (curl's multi
// interface), so any number may be outstanding. Each reply is posted to the main queue and its
// callback runs there at the next drain, at the start of a frame. The request and its target
// stay retained until then, so a screen that was closed meanwhile still gets a safe callback.
// Call from the main thread. `pendingCount()` is what the desktop's `idle` waits on. At exit the
// worker is cancelled and joined, and replies never handled free their requests and targets
// without calling back.
//
// Connect and total timeouts are settable (10 s and 20 s; on the web only the total applies). A
// reply body is capped (64 KiB by default, settable): a reply over it fails like a lost
// connection (`ReplyBody`, which every transport feeds, gathers it). https always checks the
// certificate and the host name (an extra CA file is settable; on the web the browser checks).
//
// What differs in the web build is a file of the same name in a `web/` folder beside the
// desktop's, which the web build compiles in its place (engine/CMakeLists.txt); callers never
// ask which one runs. `engine/platform/HttpTransport.cpp` (curl) and `web/HttpTransport.cpp`
// (fetch), both starting a request and delivering its reply through `HttpClient.cpp`;
// `engine/platform/DirectorLoop.cpp` (a blocking loop) and `web/DirectorLoop.cpp` (the browser's
// animation frames, one game frame per 1/60 s of real time that passed, so a 120 Hz screen does
// not play faster); `engine/platform/SdlMixerLibrary.cpp` (SDL2_mixer opened on first use) and
// its web one (linked in); `engine/backend/sdl/SdlPlatform.cpp` and `web/SdlPlatform.cpp`
// (window flags, whether a display exists, pacing); `engine/base/CharConv.cpp` and
// `web/CharConv.cpp` (floating point to and from text: the web's C++ library has no
// floating-point `std::from_chars`).
#pragma once

#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class HttpClient {
public:
    // The current engine context's (engine/platform/EngineContext.h). Its destructor cancels what
    // is under way, joins the worker and lets go of the requests and targets whose replies were
    // never handled, without calling back: the game is gone by then.
    static HttpClient* getInstance();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of the request's URL; retains the request and its target until the callback
    // has run. Every request gets exactly one callback, a failed one included.
    void send(HttpRequest* request);

    // Limits for requests sent from now on: to make the connection, and for the whole exchange
    // (defaults 10 s and 20 s).
    void setConnectTimeout(std::chrono::milliseconds limit) { connectTimeout_ = limit; }
    void setTotalTimeout(std::chrono::milliseconds limit) { totalTimeout_ = limit; }
    std::chrono::milliseconds connectTimeout() const { return connectTimeout_; }
    std::chrono::milliseconds totalTimeout() const { return totalTimeout_; }

    // The largest reply body taken (default kDefaultMaxBodyBytes, far above any answer of the
    // service). A reply over it fails like a lost connection, its body dropped.
    static constexpr size_t kDefaultMaxBodyBytes = 64 * 1024;
    void setMaxBodyBytes(size_t limit) { maxBodyBytes_ = limit; }
    size_t maxBodyBytes() const { return maxBodyBytes_; }

    // https addresses are checked against the system's certificate authorities; a file of
    // PEM certificates set here is trusted instead (a private service, tests). Empty: the
    // system's. Certificate and host name checks are always on. The browser checks against its
    // own authorities and ignores the file.
    void setCertificateAuthorities(const std::string& pemFile);

    // Requests sent whose callback has not run yet.
    int pendingCount() const { return pending_; }

    // Percent-encodes a text for use as a query value ("a b&c" -> "a%20b%26c").
    static std::string escape(const std::string& value);

    // Cancels the transfers under way and joins the worker. Their callbacks still come, at the
    // next drain, with a failed reply; a later send() starts a fresh worker.
    void shutdown();

private:
    friend class Current<HttpClient>;
    friend class EngineContext;
    HttpClient();
    // A transfer is the transport's own; its deleter too, so this class and its shared code
    // (HttpClient.cpp) never need to know what one holds.
    struct Transfer;
    struct TransferEnd {
        void operator()(Transfer* transfer) const;
    };
    using TransferPtr = std::unique_ptr<Transfer, TransferEnd>;
    // What a transport keeps of a request it sends, copied at send() so that it never reads the
    // request again: the request and its target (held until the reply is handed on) and the
    // limits as they were then.
    struct Sent {
        HttpRequest* request = nullptr;
        Ref* target = nullptr;
        std::string url;
        long connectMs = 0;
        long totalMs = 0;
        size_t maxBody = 0;
    };
    // The start of every send(): no request is a logged fault (nothing sent); otherwise the
    // request and its target are held and what the transport needs copied.
    std::optional<Sent> beginSend(HttpRequest* request);
    void startWorker(); // caller holds mutex_
    void run(void* multi);
    // At exit: lets go of the replies the main queue will never deliver.
    void dropUndelivered();
    // Hands a finished transfer's reply to the main queue (the transports call it; it takes
    // over the references beginSend() took).
    void finish(const Sent& sent, HttpResponse::Result result);
    void deliverOne();

    // A reply waiting for the main thread; it holds the references send() took.
    struct Ready {
        HttpRequest* request = nullptr;
        Ref* target = nullptr;
        HttpResponse::Result result;
    };

    std::atomic<std::chrono::milliseconds> connectTimeout_{std::chrono::seconds(10)};
    std::atomic<std::chrono::milliseconds> totalTimeout_{std::chrono::seconds(20)};
    std::atomic<size_t> maxBodyBytes_{kDefaultMaxBodyBytes};
    std::atomic<int> pending_{0};
    std::string caFile_; // under mutex_

    std::mutex mutex_;
    std::vector<TransferPtr> incoming_;
    std::deque<Ready> ready_; // one main-queue task is posted for each
    bool stopping_ = false;
    void* multi_ = nullptr; // the worker's CURLM
    std::thread worker_;
};

} // namespace sugar
