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
    Sent sent;
    emscripten_fetch_t* fetch = nullptr; // while under way
};

void HttpClient::TransferEnd::operator()(Transfer* transfer) const {
    delete transfer;
}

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

void HttpClient::send(HttpRequest* request) {
    std::optional<Sent> sent = beginSend(request);
    if (!sent) return;
    TransferPtr transfer(new Transfer());
    transfer->sent = std::move(*sent);

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(transfer->sent.totalMs);
    attr.userData = this;
    // The browser answers between frames, never from within emscripten_fetch().
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* fetch) {
        auto* client = static_cast<HttpClient*>(fetch->userData);
        // On the web incoming_ holds the transfers under way.
        auto& underWay = client->incoming_;
        for (auto it = underWay.begin(); it != underWay.end(); ++it) {
            if ((*it)->fetch != fetch) continue;
            TransferPtr done = std::move(*it);
            underWay.erase(it);
            HttpResponse::Result result = resultOf(fetch, done->sent.maxBody);
            emscripten_fetch_close(fetch);
            client->finish(done->sent, std::move(result));
            return;
        }
        emscripten_fetch_close(fetch);
    };
    transfer->fetch = emscripten_fetch(&attr, transfer->sent.url.c_str());
    if (!transfer->fetch) {
        HttpResponse::Result failed;
        failed.error = "the browser refused the request";
        finish(transfer->sent, std::move(failed));
        return;
    }
    incoming_.push_back(std::move(transfer));
}

void HttpClient::shutdown() {
    HttpResponse::Result cancelled;
    cancelled.error = "cancelled: the HTTP client shut down";
    std::vector<TransferPtr> underWay;
    underWay.swap(incoming_);
    for (auto& transfer : underWay) {
        emscripten_fetch_close(transfer->fetch);
        finish(transfer->sent, cancelled);
    }
}

} // namespace sugar
