// Reading a request's head off the wire: Boost.Beast's parser set up as the server runs it,
// the HttpRequest the handler gets from what it read, and the answer the server gives by
// itself when a head does not read. Apart from any socket, so the fuzz target runs the very
// code the server does over arbitrary bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>

#include "server/HttpMessage.h"

namespace wundo::service {

using RequestParser = boost::beast::http::request_parser<boost::beast::http::empty_body>;

// Readies `parser` for the next request: the head only (the service takes no bodies), the
// request line and headers together within `maxHeaderBytes`.
void prepareRequestParser(RequestParser& parser, std::size_t maxHeaderBytes);

// A head as the handler gets it, and how the connection goes on after its answer.
struct RequestHead {
    HttpRequest request;
    unsigned version = 11;
    // The connection may carry a next request: the client asked for it and announced no
    // body, since an unread body must never be read as the next request.
    bool keepAlive = false;
};

// The request of a parser whose head is done, from the connection's other end `peer`.
RequestHead requestFromParser(const RequestParser& parser, const std::string& peer);

// The server's own answer to a head that failed to read with `error`: 431 past the header
// limit, 400 for a malformed head. None when the connection ended, went idle or was stopped
// before a whole head came: there is nothing to answer then.
struct Refusal {
    int status;
    std::string_view reason;
};
std::optional<Refusal> refusalFor(const boost::system::error_code& error);

// A refusal ready for the wire; the connection closes after it.
std::string cannedAnswer(int status, std::string_view reason);

} // namespace wundo::service
