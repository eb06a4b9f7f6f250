/*
 * Turns a parsed request head into the handler's request, and a read error into either a ready
 * answer or silence. The parser has to be prepared before reading and its head complete before it
 * is converted.
 */
#include "server/HttpRead.h"

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>

namespace wundo::service {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

void prepareRequestParser(RequestParser& parser, std::size_t maxHeaderBytes) {
    parser.eager(false);
    parser.header_limit(static_cast<std::uint32_t>(maxHeaderBytes));
}

RequestHead requestFromParser(const RequestParser& parser, const std::string& peer) {
    const auto& req = parser.get();
    RequestHead head;
    head.request.method = std::string(req.method_string());
    head.request.target = std::string(req.target());
    head.request.peer = peer;
    for (const auto& field : req) {
        head.request.headers.emplace_back(std::string(field.name_string()),
                                          std::string(field.value()));
    }
    // A chunked body counts whatever its size, while "Content-Length: 0" announces none and leaves
    // keep-alive possible.
    const bool body = parser.chunked() || (parser.content_length() && *parser.content_length() > 0);
    head.version = req.version();
    head.keepAlive = req.keep_alive() && !body;
    return head;
}

std::optional<Refusal> refusalFor(const boost::system::error_code& error) {
    // The limit is told apart first, because every error not named in this function falls through
    // to 400.
    if (error == http::error::header_limit) return Refusal{431, "Request Header Fields Too Large"};
    if (error == http::error::end_of_stream || error == beast::error::timeout ||
        error == net::error::operation_aborted || error == net::error::eof ||
        error == net::error::connection_reset) {
        return std::nullopt;
    }
    return Refusal{400, "Bad Request"};
}

std::string cannedAnswer(int status, std::string_view reason) {
    // The body is built first so that its size can go into Content-Length: "Bad Request" plus the
    // newline gives 12.
    std::string body = std::string(reason) + "\n";
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace wundo::service
