/*
 * Answers requests for static files by taking the path apart piece by piece, looking the file up
 * on disk and reading it whole into the response body. A refused name, a missing file and a failed
 * read all end in the same 404. The content type and the cache lifetime are worked out from the
 * name alone, never from the bytes. An object holds just its folder name, and serving changes
 * nothing in it.
 */
#include "server/WebFiles.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace wundo::service {

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    // An empty file sets the fail bit on text, not on in, so it still counts as read, with an
    // empty body.
    return !in.bad();
}

HttpResponse notFound() {
    HttpResponse res;
    res.status = 404;
    res.body = "not found\n";
    return res;
}

} // namespace

WebFiles::WebFiles(std::string dir) : dir_(std::move(dir)) {}

std::string WebFiles::contentType(const std::string& name) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".ttc", "font/collection"},
        {".ttf", "font/ttf"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
    };
    // Only the last dot counts, so "wundo.0123456789ab.wasm" gives ".wasm". The comparison is
    // case-sensitive: "A.PNG" falls through to the default.
    const std::string ext = fs::path(name).extension().string();
    for (const auto& [suffix, type] : kTypes)
        if (ext == suffix) return type;
    return "application/octet-stream";
}

bool WebFiles::isHashed(const std::string& name) {
    // The whole name must match: "app.0123456789ab.js" does, "app.0123.js" does not.
    static const std::regex kHashed(R"([^/]+\.[0-9a-f]{12}\.[A-Za-z0-9]+)");
    return std::regex_match(fs::path(name).filename().string(), kHashed);
}

HttpResponse WebFiles::serve(const HttpRequest& req) const {
    std::string path = req.path();
    if (path.empty() || path.back() == '/') path += "index.html";
    // Only plain names below the folder: no "..", no hidden files, no NUL or backslash.
    fs::path relative;
    for (const auto& part : fs::path(path.substr(1))) {
        const std::string piece = part.string();
        if (piece.empty()) continue;
        if (piece[0] == '.' || piece.find('\0') != std::string::npos ||
            piece.find('\\') != std::string::npos)
            return notFound();
        relative /= part;
    }
    const fs::path file = fs::path(dir_) / relative;
    // With an error code, a failed lookup returns false instead of throwing.
    std::error_code ec;
    if (relative.empty() || !fs::is_regular_file(file, ec)) return notFound();

    HttpResponse res;
    const fs::path gzipped = file.string() + ".gz";
    const bool compressed = req.header("Accept-Encoding").find("gzip") != std::string::npos &&
                            fs::is_regular_file(gzipped, ec);
    if (!readFile(compressed ? gzipped : file, res.body)) return notFound();
    // Typed by the plain name, so a body read from "app.wasm.gz" still goes out as
    // application/wasm.
    res.contentType = contentType(file.filename().string());
    if (compressed) res.headers.emplace_back("Content-Encoding", "gzip");
    // Sent with uncompressed replies too, so a shared cache keeps the two forms apart.
    res.headers.emplace_back("Vary", "Accept-Encoding");
    // 31536000 seconds are 365 days; "no-cache" allows storing but asks for a check before each
    // reuse.
    res.headers.emplace_back("Cache-Control", isHashed(relative.string())
                                                  ? "public, max-age=31536000, immutable"
                                                  : "no-cache");
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    return res;
}

} // namespace wundo::service
