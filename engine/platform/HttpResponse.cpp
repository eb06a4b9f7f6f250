#include "engine/platform/HttpResponse.h"

namespace sugar {

HttpResponse::HttpResponse(HttpRequest* request, Result result)
    : request_(request), result_(std::move(result)) {
    if (result_.error.empty() && !succeeded())
        result_.error = "HTTP " + std::to_string(result_.statusCode);
}

bool HttpResponse::succeeded() const {
    return result_.transferOk && result_.statusCode >= 200 && result_.statusCode < 300;
}

} // namespace sugar
