/*
 * Creates requests in the release pool and stores the callback's target without retaining it.
 */
#include "engine/platform/HttpRequest.h"

namespace sugar {

HttpRequest* HttpRequest::create() {
    return createAutoreleased<HttpRequest>();
}

void HttpRequest::setResponseCallback(Ref* target, HttpResponseCallback callback) {
    target_ = target;
    callback_ = std::move(callback);
}

} // namespace sugar
