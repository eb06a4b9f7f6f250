// The HTTP transport of the web build: the browser's fetch. The page has one thread, so there is
// no worker; the browser calls back between frames and the reply then goes the same way as on
// the desktop, through the main queue to the next frame. The browser keeps only one limit for a
// request, so the total timeout is the one that counts here.
#include "engine/platform/HttpClient.h"

#include "engine/base/Log.h"

#include <emscripten/fetch.h>

#include <cstring>

namespace sugar {

struct HttpClient::Transfer {
    HttpRequest* request; // retained by send(), released after delivery
    Ref* target;          // likewise
    std::string url;
    size_t maxBody = 0;
    emscripten_fetch_t* fetch = nullptr; // while under way
};

namespace {

HttpResponse::Result resultOf(const emscripten_fetch_t* fetch, size_t maxBody) {
    HttpResponse::Result result;
    // The browser has no status for a request that never got an answer (refused, timed out,
    // blocked): a status of 0 is a failed transfer, anything else a real reply, a 404 included.
    result.statusCode = fetch->status;
    result.transferOk = fetch->status != 0;
    if (!result.transferOk) {
        result.error = fetch->statusText[0] ? fetch->statusText : "no answer from the server";
        return result;
    }
    // The browser has the whole reply by now; over the cap it fails as on the desktop.
    ReplyBody body(maxBody);
    if (fetch->data && fetch->numBytes > 0 &&
        !body.append(fetch->data, static_cast<size_t>(fetch->numBytes))) {
        result.transferOk = false;
        result.error = body.overflowError();
        return result;
    }
    result.body = body.take();
    return result;
}

} // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() {
    shutdown();
    dropUndelivered();
}

void HttpClient::send(HttpRequest* request) {
    if (!SUGAR_CHECK(request, "HttpClient::send needs a request")) return;
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->target = request->target();
    transfer->url = request->url();
    transfer->maxBody = maxBodyBytes_.load();
    hold(request);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(totalTimeout_.load().count());
    attr.userData = this;
    // The browser answers between frames, never from within emscripten_fetch().
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        auto* client = static_cast<HttpClient*>(fetch->userData);
        // On the web incoming_ holds the transfers under way.
        auto& underWay = client->incoming_;
        for (auto it = underWay.begin(); it != underWay.end(); ++it) {
            if ((*it)->fetch != fetch) continue;
            std::unique_ptr<Transfer> done = std::move(*it);
            underWay.erase(it);
            HttpResponse::Result result = resultOf(fetch, done->maxBody);
            emscripten_fetch_close(fetch);
            client->finish(done->request, done->target, done->url, std::move(result));
            return;
        }
        emscripten_fetch_close(fetch);
    };
    transfer->fetch = emscripten_fetch(&attr, transfer->url.c_str());
    if (!transfer->fetch) {
        HttpResponse::Result failed;
        failed.error = "the browser refused the request";
        finish(transfer->request, transfer->target, transfer->url, std::move(failed));
        return;
    }
    incoming_.push_back(std::move(transfer));
}

// The browser checks certificates itself, against its own authorities.
void HttpClient::setCertificateAuthorities(const std::string& pemFile) {
    std::lock_guard<std::mutex> lock(mutex_);
    caFile_ = pemFile;
}

void HttpClient::shutdown() {
    HttpResponse::Result cancelled;
    cancelled.error = "cancelled: the HTTP client shut down";
    std::vector<std::unique_ptr<Transfer>> underWay;
    underWay.swap(incoming_);
    for (auto& transfer : underWay) {
        emscripten_fetch_close(transfer->fetch);
        finish(transfer->request, transfer->target, transfer->url, cancelled);
    }
}

} // namespace sugar
