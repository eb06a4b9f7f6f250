// The reply to an HttpRequest, handed to its callback on the main thread.
#pragma once

#include "engine/base/Ref.h"
#include "engine/platform/HttpRequest.h"

#include <cstddef>
#include <string>

namespace sugar {

// A reply's body gathered up to a limit. Every transport feeds what arrives through one, so a
// reply over the cap fails the same way whatever carried it.
class ReplyBody {
public:
    explicit ReplyBody(size_t limit) : limit_(limit) {}
    // Adds a piece; false (and nothing kept) once the body would pass the limit: the transport
    // stops the transfer then.
    bool append(const char* data, size_t size);
    bool overflowed() const { return overflowed_; }
    // The failure text of a body over the limit.
    std::string overflowError() const;
    std::string take() { return std::move(data_); }

private:
    size_t limit_;
    std::string data_;
    bool overflowed_ = false;
};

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
