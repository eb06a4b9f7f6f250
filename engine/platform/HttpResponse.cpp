/*
 * Caps a reply body while it arrives and settles the error text of a finished reply.
 */
#include "engine/platform/HttpResponse.h"

namespace sugar {

bool ReplyBody::append(const char* data, size_t size) {
    // The subtraction cannot wrap because data_ never grows past the limit, whereas adding the two
    // sizes could; with a limit of 10 and 8 held, a piece of 3 is refused.
    if (overflowed_ || size > limit_ - data_.size()) {
        overflowed_ = true;
        data_.clear();
        data_.shrink_to_fit();
        return false;
    }
    data_.append(data, size);
    return true;
}

std::string ReplyBody::overflowError() const {
    return "the reply is larger than " + std::to_string(limit_) + " bytes";
}

HttpResponse::HttpResponse(HttpRequest* request, Result result)
    : request_(request), result_(std::move(result)) {
    if (result_.error.empty() && !succeeded())
        result_.error = "HTTP " + std::to_string(result_.statusCode);
}

bool HttpResponse::succeeded() const {
    return result_.transferOk && result_.statusCode >= 200 && result_.statusCode < 300;
}

} // namespace sugar
