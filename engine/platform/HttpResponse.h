// The reply to an HttpRequest, handed to its callback on the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "engine/platform/HttpRequest.h"

#include <string>

namespace sugar {

class HttpResponse : public Ref {
public:
    // What the transfer brought back; the response keeps the request alive.
    struct Result {
        bool transferOk = false; // the exchange itself worked (a 404 is still a transfer)
        long statusCode = 0;     // 0 when no status line arrived
        std::string body;
        std::string error; // what went wrong; empty on success
    };
    HttpResponse(HttpRequest* request, Result result);

    // The request this answers.
    HttpRequest* request() const { return request_.get(); }
    // Whether the transfer worked and the status is 2xx.
    bool succeeded() const;
    long responseCode() const { return result_.statusCode; }
    const std::string& body() const { return result_.body; }
    // Why the request failed ("" when it succeeded): the transfer's error or "HTTP <status>".
    const std::string& errorText() const { return result_.error; }

private:
    RefPtr<HttpRequest> request_;
    Result result_;
};

} // namespace sugar
