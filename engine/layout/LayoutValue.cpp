/*
 * Turns the text of a layout property into a typed value held in a variant. LayoutValue::parse
 * picks a reader by the requested type; the readers trim blanks, split at commas where several
 * parts are expected, and answer only whether the text fitted. The results land in locals first,
 * so a failed parse leaves the caller's value as it was and fills in a reason instead. Opacities
 * and both alignments are stored as plain ints and are read back with asInt.
 */
#include "engine/layout/LayoutValue.h"

#include "engine/base/CharConv.h"
#include "engine/platform/ResourcePath.h"

#include <cmath>
#include <vector>

namespace sugar {
namespace {

// Strips spaces and tabs only, not line breaks. The result is a view into the same characters, so
// it lives no longer than they do.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The whole text must be one finite decimal number.
bool readFloat(std::string_view s, float& out) {
    s = trim(s);
    // One leading plus is dropped, so "+5" reads the same as "5".
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = fromChars(s.data(), s.data() + s.size(), out);
    // Comparing `end` with the end of the text refuses trailing characters: "12px" stops at the
    // "p" and fails. The last test keeps infinities and NaN out of layout arithmetic.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Works like readFloat for whole numbers: "3.5" stops at the point and fails, and a number too
// large for int fails through `ec`.
bool readInt(std::string_view s, int& out) {
    s = trim(s);
    // std::from_chars accepts a minus sign but no plus, so the plus has to go first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Gives one part more than there are commas, each trimmed. Empty text gives one empty part and
// "1,2," gives three, so the callers' count checks also catch a stray comma.
std::vector<std::string_view> splitCommas(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t comma = s.find(',', start);
        parts.push_back(
            trim(s.substr(start, comma == std::string_view::npos ? s.npos : comma - start)));
        if (comma == std::string_view::npos) return parts;
        start = comma + 1;
    }
}

// Needs exactly `count` numbers. When a later part fails, the earlier slots of `out` are already
// written, so callers must go by the return value.
bool readFloats(std::string_view s, size_t count, float* out) {
    auto parts = splitCommas(s);
    if (parts.size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!readFloat(parts[i], out[i])) return false;
    return true;
}

// coord := number | base | base ('+'|'-') number ; base := P% | an edge word of the axis.
bool readCoord(std::string_view s, bool vertical, bool edges, LayoutCoord& out) {
    s = trim(s);
    // A plain number is tried first, so the minus of "-40" is read as its sign and not as an
    // operator after an empty base.
    if (readFloat(s, out.offset)) {
        out.fraction = 0;
        return true;
    }
    // The search starts at the second character, so a leading sign stays with its percentage:
    // "-10%+5" splits into "-10%" and "5".
    size_t split = s.find_first_of("+-", 1);
    std::string_view base = trim(s.substr(0, split));
    // The failed readFloat above may have left a partial number here, such as 50 from "50%", which
    // would otherwise be added as an offset.
    out.offset = 0;
    if (split != std::string_view::npos) {
        std::string_view number = trim(s.substr(split + 1));
        // readFloat takes a sign of its own, so a doubled sign as in "50%+-5" has to be refused
        // here.
        if (number.empty() || number.front() == '+' || number.front() == '-') return false;
        if (!readFloat(number, out.offset)) return false;
        // For "top-40" the split is at index 3, the number is 40 and the offset becomes -40. With
        // fraction 1 and a parent 320 high, that resolves to 280.
        if (s[split] == '-') out.offset = -out.offset;
    }
    if (!base.empty() && base.back() == '%') {
        if (!readFloat(base.substr(0, base.size() - 1), out.fraction)) return false;
        out.fraction /= 100.0f;
        return true;
    }
    // Sizes stop here, since an edge word has no meaning as a length.
    if (!edges) return false;
    // Fraction 0 is the bottom, as y grows upwards. A word of the other axis, such as "left" for
    // y, matches nothing below and fails.
    const std::string_view low = vertical ? "bottom" : "left";
    const std::string_view high = vertical ? "top" : "right";
    if (base == low)
        out.fraction = 0;
    else if (base == high)
        out.fraction = 1;
    else if (base == "center")
        out.fraction = 0.5f;
    else
        return false;
    return true;
}

// Both coordinates must be given, x first; a single "center" is refused.
bool readCoords(std::string_view s, bool edges, LayoutCoords& out) {
    auto parts = splitCommas(s);
    return parts.size() == 2 && readCoord(parts[0], false, edges, out.x) &&
           readCoord(parts[1], true, edges, out.y);
}

// Gives 0 to 15 for a digit in either case, or -1 so that the caller can refuse the character.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool readColor(std::string_view s, Color3B& out) {
    s = trim(s);
    if (!s.empty() && s.front() == '#') {
        // The hash and exactly six digits; a short form such as "#fff" is refused.
        if (s.size() != 7) return false;
        uint8_t bytes[3];
        for (int i = 0; i < 3; ++i) {
            // Each channel takes two characters after the hash: "#ff8000" gives 255, 128 and 0.
            int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) return false;
            bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = {bytes[0], bytes[1], bytes[2]};
        return true;
    }
    auto parts = splitCommas(s);
    if (parts.size() != 3) return false;
    int c[3];
    // The range is tested while the channels are still ints, because narrowing 256 to uint8_t
    // would turn it into 0.
    for (int i = 0; i < 3; ++i)
        if (!readInt(parts[i], c[i]) || c[i] < 0 || c[i] > 255) return false;
    out = {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])};
    return true;
}

// Matches the trimmed text against the words, case included, and stores the enum's number. Callers
// must name E, as it cannot be deduced from the nested braces.
template <class E>
bool readWord(std::string_view s, std::initializer_list<std::pair<std::string_view, E>> words,
              int& out) {
    for (const auto& [word, value] : words) {
        if (trim(s) == word) {
            out = static_cast<int>(value);
            return true;
        }
    }
    return false;
}

} // namespace

bool LayoutValue::parse(LayoutValueType type, std::string_view text, LayoutValue& out,
                        std::string& why) {
    // Stores the value when it was read, else the reason.
    auto result = [&](bool ok, Data value, const char* reason) {
        if (ok)
            out.data_ = std::move(value);
        else
            why = reason;
        return ok;
    };
    // `result` takes its value argument even when reading failed, so these locals start at zero
    // rather than unset.
    int i = 0;
    float f[4] = {};
    bool ok = false;
    switch (type) {
    case LayoutValueType::Bool:
        ok = trim(text) == "true" || trim(text) == "false";
        return result(ok, trim(text) == "true", "expected true or false");
    case LayoutValueType::Int:
        ok = readInt(text, i);
        return result(ok, i, "expected an integer");
    case LayoutValueType::Opacity:
        // With the range checked here, the later cast to uint8_t for a node's opacity loses
        // nothing.
        ok = readInt(text, i) && i >= 0 && i <= 255;
        return result(ok, i, "expected an integer from 0 to 255");
    case LayoutValueType::Float:
        ok = readFloat(text, f[0]);
        return result(ok, f[0], "expected a number");
    case LayoutValueType::Text:
        // Text is not trimmed, so blanks at its ends are kept, and no text is refused.
        return result(true, std::string(text), "");
    case LayoutValueType::Path: {
        auto path = ResourcePath::normalize(trim(text));
        // value_or only gives `result` something to take on failure; the empty string is not
        // stored then.
        return result(path.has_value(), path.value_or(""),
                      "expected a file name inside the resource folder (no absolute path, no "
                      "'..' above it)");
    }
    case LayoutValueType::Pair:
        ok = readFloats(text, 2, f);
        return result(ok, Vec2(f[0], f[1]), "expected two numbers \"x,y\"");
    case LayoutValueType::Scale:
        // One number serves both axes, so "2" becomes (2, 2). Text that is not a single number is
        // then tried as a pair.
        ok = readFloats(text, 1, f);
        if (ok)
            f[1] = f[0];
        else
            ok = readFloats(text, 2, f);
        return result(ok, Vec2(f[0], f[1]), "expected a number or two numbers \"sx,sy\"");
    case LayoutValueType::Position:
    case LayoutValueType::Size: {
        LayoutCoords c;
        bool edges = type == LayoutValueType::Position;
        ok = readCoords(text, edges, c);
        return result(ok, c,
                      edges ? "expected \"x,y\", each a number, a percentage or an edge (left, "
                              "right, bottom, top, center) with an optional +/- offset"
                            : "expected \"w,h\", each a number or a percentage with an optional "
                              "+/- offset");
    }
    case LayoutValueType::Color: {
        Color3B c;
        ok = readColor(text, c);
        return result(ok, c, "expected a colour \"#rrggbb\" or \"r,g,b\" (0..255)");
    }
    case LayoutValueType::Insets: {
        LayoutInsets v{};
        ok = readFloats(text, 4, v.data());
        return result(ok, v, "expected four numbers \"left,top,right,bottom\"");
    }
    case LayoutValueType::HAlign:
        ok = readWord<HAlign>(
            text, {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}},
            i);
        return result(ok, i, "expected left, center or right");
    case LayoutValueType::VAlign:
        ok = readWord<VAlign>(
            text, {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}},
            i);
        return result(ok, i, "expected top, center or bottom");
    }
    // Each listed type returns from its own case, so this is reached only by a number outside the
    // enum.
    why = "unknown value type";
    return false;
}

// The static empty string lets a value of another type still return a reference. A reference to
// real text lasts only until this value is changed or destroyed.
const std::string& LayoutValue::asText() const {
    static const std::string empty;
    const std::string* p = std::get_if<std::string>(&data_);
    return p ? *p : empty;
}

} // namespace sugar
