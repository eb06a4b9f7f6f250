// Coupon codes: how they look and how new ones are made.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace wundo::service {

class CodeGenerator {
public:
    // Every code is this long; the game refuses to send any other length.
    static constexpr std::size_t kLength = 8;

    // Letters and digits a player cannot mistake for one another: no 0/O, no 1/I/L.
    static constexpr std::string_view kAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

    // A fresh code from the system's random source, uniform over kAlphabet.
    static std::string next();

    // The stored form of a code typed by a player or an admin: upper case, or nothing when it
    // is not kLength ASCII letters and digits. Look-alike characters are accepted here, since
    // promotional codes may use them.
    static std::optional<std::string> normalize(std::string_view code);
};

} // namespace wundo::service
