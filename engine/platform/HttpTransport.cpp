// The HTTP transport of the desktop and the JNI library: curl's multi interface on one worker
// thread. libcurl is opened when the first request is sent, not when the program starts: with
// the libraries it needs (TLS, Kerberos, LDAP, SSH, IDN, ...) it is some thirty shared objects
// that a game which never goes online, or not before its first frame, need not map.
#include "engine/platform/HttpClient.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/SharedLibrary.h"

#include <curl/curl.h>

#include <unordered_map>

namespace sugar {
namespace {

// The curl functions the transport calls, by their names without "curl_".
// clang-format off
#define SUGAR_CURL_FUNCTIONS(X)                                                                    \
    X(global_init) X(easy_init) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(easy_cleanup)   \
    X(multi_init) X(multi_setopt) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)      \
    X(multi_info_read) X(multi_poll) X(multi_wakeup) X(multi_cleanup)
// clang-format on

struct Curl {
#define SUGAR_CURL_POINTER(name) decltype(&curl_##name) name = nullptr;
    SUGAR_CURL_FUNCTIONS(SUGAR_CURL_POINTER)
#undef SUGAR_CURL_POINTER
};

// libcurl, opened and set up once for the process; null (logged once, with `why`) when it
// cannot be.
const Curl* curl(std::string* why = nullptr) {
    return loadLibraryOnce<Curl>(
        "libcurl.so.4",
        [](SharedLibrary& library, Curl& api) {
#define SUGAR_CURL_BIND(name) library.bind(api.name, "curl_" #name);
            SUGAR_CURL_FUNCTIONS(SUGAR_CURL_BIND)
#undef SUGAR_CURL_BIND
            std::string failure = library.failure();
            if (failure.empty() && api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
                failure = "curl_global_init failed";
            if (!failure.empty()) SUGAR_LOGE("http: no HTTP: %s", failure.c_str());
            return failure;
        },
        why);
}

} // namespace

struct HttpClient::Transfer {
    Sent sent;
    std::string caFile;
    CURL* easy = nullptr;
    ReplyBody body;
    char error[CURL_ERROR_SIZE] = {};

    explicit Transfer(Sent s) : sent(std::move(s)), body(sent.maxBody) {}
    ~Transfer() {
        if (easy) curl()->easy_cleanup(easy);
    }
};

void HttpClient::TransferEnd::operator()(Transfer* transfer) const {
    delete transfer;
}

namespace {

// Returning less than was given stops the transfer (a write error), which ends a reply over
// the cap as soon as it passes it.
size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
    return static_cast<ReplyBody*>(userdata)->append(data, size * count) ? size * count : 0;
}

} // namespace

void HttpClient::send(HttpRequest* request) {
    std::optional<Sent> sent = beginSend(request);
    if (!sent) return;
    std::string why;
    if (!curl(&why)) {
        HttpResponse::Result failed;
        failed.error = "HTTP is not available: " + why;
        finish(*sent, std::move(failed));
        return;
    }

    TransferPtr transfer(new Transfer(std::move(*sent)));
    std::lock_guard<std::mutex> lock(mutex_);
    transfer->caFile = caFile_;
    incoming_.push_back(std::move(transfer));
    if (!worker_.joinable()) startWorker();
    curl()->multi_wakeup(static_cast<CURLM*>(multi_));
}

void HttpClient::startWorker() {
    stopping_ = false;
    CURLM* multi = curl()->multi_init();
    // Like a browser: a few connections to one server at a time, the rest wait their turn.
    curl()->multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
    multi_ = multi;
    worker_ = std::thread([this, multi] { run(multi); });
}

void HttpClient::shutdown() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!worker_.joinable()) return;
        stopping_ = true;
        curl()->multi_wakeup(static_cast<CURLM*>(multi_));
        worker.swap(worker_);
    }
    worker.join();
    std::lock_guard<std::mutex> lock(mutex_);
    curl()->multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = nullptr;
    stopping_ = false;
}

void HttpClient::run(void* multiHandle) {
    CURLM* multi = static_cast<CURLM*>(multiHandle);
    const Curl& c = *curl(); // opened before the worker started
    std::unordered_map<CURL*, TransferPtr> active;
    for (;;) {
        std::vector<TransferPtr> fresh;
        bool stop;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fresh.swap(incoming_);
            stop = stopping_;
        }
        if (stop) {
            HttpResponse::Result cancelled;
            cancelled.error = "cancelled: the HTTP client shut down";
            for (auto& [easy, t] : active) {
                c.multi_remove_handle(multi, easy);
                finish(t->sent, cancelled);
            }
            for (auto& t : fresh) finish(t->sent, cancelled);
            return;
        }
        for (auto& t : fresh) {
            CURL* easy = c.easy_init();
            t->easy = easy;
            c.easy_setopt(easy, CURLOPT_URL, t->sent.url.c_str());
            c.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
            c.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
            c.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
            c.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, t->sent.connectMs);
            c.easy_setopt(easy, CURLOPT_TIMEOUT_MS, t->sent.totalMs);
            // curl's defaults, stated: an https peer must prove it is the host asked for.
            c.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
            c.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!t->caFile.empty()) c.easy_setopt(easy, CURLOPT_CAINFO, t->caFile.c_str());
            // A length announced over the cap fails before the body comes.
            c.easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                          static_cast<curl_off_t>(t->sent.maxBody));
            c.easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
            c.easy_setopt(easy, CURLOPT_WRITEDATA, &t->body);
            c.easy_setopt(easy, CURLOPT_ERRORBUFFER, t->error);
            c.multi_add_handle(multi, easy);
            active.emplace(easy, std::move(t));
        }
        int running = 0;
        c.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = c.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active.find(msg->easy_handle);
            if (it == active.end()) continue;
            TransferPtr t = std::move(it->second);
            active.erase(it);
            c.multi_remove_handle(multi, t->easy);
            HttpResponse::Result result;
            CURLcode code = msg->data.result;
            result.transferOk = code == CURLE_OK;
            c.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &result.statusCode);
            if (t->body.overflowed() || code == CURLE_FILESIZE_EXCEEDED)
                result.error = t->body.overflowError();
            else if (!result.transferOk)
                result.error = t->error[0] ? t->error : c.easy_strerror(code);
            if (!result.error.empty()) result.transferOk = false;
            result.body = result.transferOk ? t->body.take() : std::string();
            finish(t->sent, std::move(result));
        }
        c.multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

} // namespace sugar
