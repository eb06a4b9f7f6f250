// The service's HTTP front on arbitrary bytes as a connection would bring them: the input's
// first byte sets the size of the pieces the rest arrives in, and the rest is the wire. Each
// head is read by Boost.Beast's parser set up as the server sets it (the default header limit,
// heads only), turned into the handler's request by the server's own code and answered by
// `ServiceApp::handle`, or refused (431, 400) as the server refuses it; pipelined requests are
// read one after another while the connection stays open. A request that announces a body
// never leaves the connection open; nothing makes the service fail or writes a control
// character to its log.
// fuzz-links: wundo_service_core sugar
#include "ServiceFuzzSupport.h"

#include "server/HttpRead.h"
#include "server/HttpServer.h"
#include "server/ServiceApp.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

using namespace wundo::service;
namespace http = boost::beast::http;
using boost::system::error_code;

namespace {

// Requests read from one input at most; a connection carries as many as it is sent.
constexpr int kMaxRequests = 16;

bool logClean = true;

// Reads the next head as the server's read does: the parser takes what has come so far
// (`buffered`); when that is not enough, the next piece of `wire` comes in; when the wire
// ends, a head begun is a partial message and none begun the end of the stream.
error_code readHead(RequestParser& parser, std::string& buffered, std::string_view& wire,
                    std::size_t piece) {
    for (;;) {
        if (!buffered.empty()) {
            error_code ec;
            const std::size_t used = parser.put(boost::asio::buffer(buffered), ec);
            buffered.erase(0, used);
            if (parser.is_header_done()) return {};
            if (ec && ec != http::error::need_more) return ec;
            if (!ec && used > 0) continue;
        }
        if (wire.empty()) {
            if (!parser.got_some()) return http::error::end_of_stream;
            error_code ec;
            parser.put_eof(ec);
            return ec ? ec : http::error::partial_message;
        }
        const std::size_t take = std::min(piece, wire.size());
        buffered.append(wire.substr(0, take));
        wire.remove_prefix(take);
    }
}

// A body as the handler's request shows it: any Transfer-Encoding, or a Content-Length that
// is not all zeros.
bool announcesBody(const HttpRequest& req) {
    return std::any_of(req.headers.begin(), req.headers.end(), [](const auto& field) {
        return boost::beast::iequals(field.first, "Transfer-Encoding") ||
               (boost::beast::iequals(field.first, "Content-Length") &&
                field.second.find_first_not_of('0') != std::string::npos);
    });
}

std::size_t headBytes(const HttpRequest& req) {
    std::size_t bytes = req.method.size() + req.target.size();
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size();
    return bytes;
}

// The server's own refusal reads back as the answer it means, closing the connection.
void checkCanned(const Refusal& refusal) {
    const std::string wire = cannedAnswer(refusal.status, refusal.reason);
    http::response_parser<http::string_body> parser;
    parser.eager(true);
    error_code ec;
    parser.put(boost::asio::buffer(wire), ec);
    fuzzsupport::require(!ec && parser.is_done(), "a refusal is a whole HTTP answer");
    fuzzsupport::require(parser.get().result_int() == static_cast<unsigned>(refusal.status) &&
                             !parser.get().keep_alive(),
                         "a refusal carries its status and closes the connection");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    ServiceApp& app = fuzzsupport::service("http-request", [](const std::string& line) {
        for (char c : line) logClean = logClean && c >= 0x20 && c < 0x7f;
    });
    if (size == 0) return 0;

    const std::size_t piece = 1 + data[0] % 64;
    std::string_view wire(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t limit = HttpLimits{}.maxHeaderBytes;
    std::string buffered;
    for (int n = 0; n < kMaxRequests; ++n) {
        RequestParser parser;
        prepareRequestParser(parser, limit);
        const error_code ec = readHead(parser, buffered, wire, piece);
        if (ec) {
            const auto refusal = refusalFor(ec);
            fuzzsupport::require(ec == http::error::end_of_stream || refusal.has_value(),
                                 "a head that does not read is refused");
            if (refusal) {
                fuzzsupport::require(refusal->status ==
                                         (ec == http::error::header_limit ? 431 : 400),
                                     "a head past the limit is 431, a malformed one 400");
                checkCanned(*refusal);
            }
            break;
        }
        const RequestHead head = requestFromParser(parser, "203.0.113.9");
        fuzzsupport::require(headBytes(head.request) <= limit, "a head read is within the limit");
        const HttpResponse res = app.handle(head.request);
        fuzzsupport::require(res.status != 500, "no request makes the service fail");
        fuzzsupport::require(res.status >= 200 && res.status < 600, "the status is an HTTP status");
        fuzzsupport::require(logClean, "the log holds printable text only");
        const bool keepOpen = head.keepAlive && !res.close;
        fuzzsupport::require(!keepOpen || !announcesBody(head.request),
                             "a request with a body ends its connection");
        if (!keepOpen) break;
    }
    return 0;
}
