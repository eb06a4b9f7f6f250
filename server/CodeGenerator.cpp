/*
 * Draws random coupon codes and brings typed ones to the form they are stored in. Drawing turns
 * system random bytes into letters, skipping those that would favour some of them, while
 * normalizing checks only length and character class, not the drawing alphabet.
 */
#include "server/CodeGenerator.h"

#include <stdexcept>
#include <sys/random.h>

namespace wundo::service {

namespace {

// Bytes at or above this are dropped so that each letter is equally likely.
constexpr unsigned kUnbiasedLimit = 256 - 256 % CodeGenerator::kAlphabet.size();

void fillRandom(unsigned char* bytes, std::size_t count) {
    while (count > 0) {
        // getrandom may deliver fewer bytes than asked, so the loop advances and asks for the
        // rest.
        ssize_t got = getrandom(bytes, count, 0);
        if (got < 0) throw std::runtime_error("no random source for coupon codes");
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
}

} // namespace

std::string CodeGenerator::next() {
    std::string code;
    unsigned char pool[32];
    while (code.size() < kLength) {
        fillRandom(pool, sizeof pool);
        for (unsigned char b : pool) {
            // With 31 letters the limit is 248, so each letter has exactly eight byte values;
            // bytes 248 to 255 would give the first eight letters a ninth.
            if (b >= kUnbiasedLimit) continue;
            code += kAlphabet[b % kAlphabet.size()];
            if (code.size() == kLength) break;
        }
    }
    return code;
}

std::optional<std::string> CodeGenerator::normalize(std::string_view code) {
    if (code.size() != kLength) return std::nullopt;
    std::string upper(code);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return std::nullopt;
        }
    }
    return upper;
}

} // namespace wundo::service
