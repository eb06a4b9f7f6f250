// The online service's request path on arbitrary bytes, without a socket: the command line (up
// to the input's first NUL byte pair, arguments apart at each NUL) through the option parser,
// the rest read as a request (a request line, then "name: value" header lines, the peer's
// address in an "X-Peer" line) handed to the handler, its checks, routes, rate limit and a
// coupon store in a file of its own. No request makes the service fail; a check-in answers its
// clock, a redemption digits, a create nothing or an 8-letter code.
// fuzz-links: wundo_service_core sugar
#include "ServiceFuzzSupport.h"

#include "server/ServiceApp.h"
#include "server/ServiceOptions.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace wundo::service;

namespace {

// The pieces of `text` between each `separator`.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    for (size_t begin = 0; begin <= text.size();) {
        size_t end = std::min(text.find(separator, begin), text.size());
        parts.push_back(text.substr(begin, end - begin));
        begin = end + separator.size();
    }
    return parts;
}

HttpRequest requestFrom(const std::string& text) {
    HttpRequest req;
    std::vector<std::string> lines = split(text, "\r\n");
    std::vector<std::string> first = split(lines[0], " ");
    req.method = first[0];
    req.target = first.size() > 1 ? first[1] : "";
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t colon = lines[i].find(':');
        if (colon == std::string::npos) continue;
        std::string value = lines[i].substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        if (lines[i].compare(0, colon, "X-Peer") == 0)
            req.peer = value;
        else
            req.headers.emplace_back(lines[i].substr(0, colon), value);
    }
    return req;
}

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    ServiceApp& app = fuzzsupport::service("service", [](const std::string&) {});

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t cut = bytes.find(std::string("\0\0", 2));
    if (cut != std::string::npos) {
        std::string error;
        auto options =
            ServiceOptions::parse(split(bytes.substr(0, cut), std::string(1, '\0')), error);
        fuzzsupport::require(options.has_value() == error.empty(),
                             "the options parse, or an error says why");
        if (options)
            fuzzsupport::require(options->port >= 0 && options->port <= 65535 &&
                                     options->friendCoins >= 0 && options->friendUses >= 0,
                                 "parsed options are within their bounds");
    }
    const HttpRequest req = requestFrom(cut == std::string::npos ? bytes : bytes.substr(cut + 2));
    const HttpResponse res = app.handle(req);
    fuzzsupport::require(res.status != 500, "no request makes the service fail");
    fuzzsupport::require(res.status >= 200 && res.status < 600, "the status is an HTTP status");
    if (res.status != 200) return 0;
    const std::string path = req.path();
    if (path == "/checkin.php")
        fuzzsupport::require(res.body == "1800000000", "a check-in answers the clock");
    if (path == "/coupon.php" && req.param("action") == "use_coupon")
        fuzzsupport::require(allDigits(res.body), "a redemption answers digits");
    if (path == "/coupon.php" && req.param("action") == "create")
        fuzzsupport::require(res.body.empty() || res.body.size() == 8,
                             "a create answers nothing or a code");
    return 0;
}
