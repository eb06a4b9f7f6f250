// The web build's page and its files, served from one folder beside the service's own routes,
// so the page and the service share an origin.
#pragma once

#include <string>

#include "server/HttpMessage.h"

namespace wundo::service {

class WebFiles {
public:
    // Serves the files under `dir` ("/" is its index.html).
    explicit WebFiles(std::string dir);

    // Answers a GET: the file with its content type; a name that carries a hash of what it
    // holds ("wundo.0123456789ab.wasm") may be kept by the browser for good, the rest is
    // checked again each time. A client that takes gzip gets the file's ".gz" copy when there
    // is one. A path that is not a plain file inside the folder gets 404.
    HttpResponse serve(const HttpRequest& req) const;

    // The content type sent for a file name.
    static std::string contentType(const std::string& name);
    // Whether a file name carries the hash of its content (those never change).
    static bool isHashed(const std::string& name);

private:
    std::string dir_;
};

} // namespace wundo::service
