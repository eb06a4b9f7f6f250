// What every transport shares: the one instance, the references a request holds, logging a
// failure and handing each reply to the main thread. The transfers themselves are
// HttpTransport.cpp (curl) or its web counterpart (the browser's fetch); both keep replies under
// the same cap (ReplyBody).
#include "engine/platform/HttpClient.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"

#include <cctype>

namespace sugar {

HttpClient* HttpClient::getInstance() {
    return Current<HttpClient>::get();
}

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    shutdown();
    dropUndelivered();
}

std::optional<HttpClient::Sent> HttpClient::beginSend(HttpRequest* request) {
    if (!SUGAR_CHECK(request, "HttpClient::send needs a request")) return std::nullopt;
    Sent sent;
    sent.request = request;
    sent.target = request->target();
    sent.url = request->url();
    sent.connectMs = static_cast<long>(connectTimeout_.load().count());
    sent.totalMs = static_cast<long>(totalTimeout_.load().count());
    sent.maxBody = maxBodyBytes_.load();
    // Held until the callback has run.
    request->retain();
    if (sent.target) sent.target->retain();
    ++pending_;
    return sent;
}

void HttpClient::setCertificateAuthorities(const std::string& pemFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    caFile_ = pemFile;
}

void HttpClient::dropUndelivered() {
    // The main queue will not run again: the cancelled replies are dropped here, so that the
    // requests and the screens waiting on them are freed rather than left behind.
    std::lock_guard<std::mutex> lock(mutex_);
    for (Ready& r : ready_) {
        if (r.target) r.target->release();
        r.request->release();
    }
    ready_.clear();
}

void HttpClient::finish(const Sent& sent, HttpResponse::Result result) {
    // The query may carry what the player typed (a coupon code): the log gets the path only.
    if (!result.error.empty())
        SUGAR_LOGW("http: %s failed: %s", sent.url.substr(0, sent.url.find('?')).c_str(),
                   result.error.c_str());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ready_.push_back({sent.request, sent.target, std::move(result)});
    }
    MainQueue::post([this] { deliverOne(); });
}

void HttpClient::deliverOne() {
    Ready r;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (ready_.empty()) return;
        r = std::move(ready_.front());
        ready_.pop_front();
    }
    auto* response = new HttpResponse(r.request, std::move(r.result));
    if (r.request->callback()) r.request->callback()(this, response);
    response->release();
    if (r.target) r.target->release();
    r.request->release();
    --pending_;
}

std::string HttpClient::escape(const std::string& value) {
    // Everything but the unreserved characters of a URI is sent as %XX.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace sugar
