// A request as the service's handler sees it and the answer it gives, apart from any socket:
// the server fills one from the wire, and tests or fuzzers can build one by hand.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wundo::service {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string target = "/"; // as on the wire: path and query, still percent-encoded
    HttpHeaders headers;
    std::string peer; // the address of the connection's other end, e.g. "127.0.0.1"

    // The value of the first header of that name (in any case); empty when there is none.
    std::string_view header(std::string_view name) const;
    bool hasHeader(std::string_view name) const;

    // The target's path, percent-decoded.
    std::string path() const;
    // The first value of a query parameter, decoded ('+' is a space); empty when missing.
    std::string param(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain";
    HttpHeaders headers;
    // The connection ends after this answer, whatever the client asked.
    bool close = false;
};

// Percent-decoding of a URL part; '+' becomes a space when `plusIsSpace`. A '%' without two
// hex digits after it stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace);

} // namespace wundo::service
