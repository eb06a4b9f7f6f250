// One GET request for the HTTP client: where to, a local tag, and who hears the reply.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <string>

namespace sugar {

class HttpClient;
class HttpResponse;

// Called on the main thread with the reply (never null).
using HttpResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

class HttpRequest : public Ref {
public:
    // A fresh request in the deferred-release pool.
    static HttpRequest* create();
    bool init() { return true; }

    // The full address, query included.
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    // A label kept with the request so one callback can tell its requests apart; never sent.
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& tag() const { return tag_; }
    // Who hears the reply. The client retains the target from send() until the callback has
    // run, so the callback may use it even when everything else let it go.
    void setResponseCallback(Ref* target, HttpResponseCallback callback);
    Ref* target() const { return target_; }
    const HttpResponseCallback& callback() const { return callback_; }

private:
    std::string url_;
    std::string tag_;
    Ref* target_ = nullptr;
    HttpResponseCallback callback_;
};

} // namespace sugar
