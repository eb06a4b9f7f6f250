/*
 * Answers questions about a request's headers and target without changing the request. Names are
 * compared on each lookup and the target is decoded on demand, always after it has been split, so
 * encoded separators remain data.
 */
#include "server/HttpMessage.h"

#include <algorithm>

namespace wundo::service {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes must be compared first, since std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string_view query(std::string_view target) {
    auto mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}

} // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Needs two characters after the '%'. Decoding is a single pass: "%2541" becomes "%41",
        // not "A".
        if (c == '%' && i + 2 < text.size()) {
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

// The view points into the stored headers, so it lasts only while they are unchanged. An empty
// result may also be an empty value; hasHeader tells the two apart.
std::string_view HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return {};
}

bool HttpRequest::hasHeader(std::string_view name) const {
    return std::any_of(headers.begin(), headers.end(),
                       [&](const auto& h) { return equalsIgnoringCase(h.first, name); });
}

std::string HttpRequest::path() const {
    std::string_view t = target;
    // Cutting at the raw '?' first keeps an encoded %3F inside the path.
    return percentDecode(t.substr(0, t.find('?')), false);
}

std::string HttpRequest::param(std::string_view name) const {
    std::string_view rest = query(target);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        auto eq = pair.find('=');
        // Names are decoded before comparing, and the first match wins: "a=1&a=2" gives "1" for a.
        // A name without '=' matches too, with an empty value.
        if (percentDecode(pair.substr(0, eq), true) != name) continue;
        return eq == std::string_view::npos ? std::string()
                                            : percentDecode(pair.substr(eq + 1), true);
    }
    return {};
}

} // namespace wundo::service
