/*
 * Converts text between Java's UTF-16 and the game's UTF-8, strictly in both directions. The two
 * converters report bad input by returning false and may leave a partly filled output, so fromJava
 * and toJava discard that output and go on with empty text.
 */
#include "host/jni/JniText.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace wundo_jni {

bool utf16ToUtf8(std::u16string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= in.size() || in[i + 1] < 0xDC00 || in[i + 1] > 0xDFFF) return false;
            // Each half of a pair carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. The ++i consumes the second half, so the loop doesn't meet
            // it again as a lone one.
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        sugar::Utf8::append(out, c);
    }
    return true;
}

bool utf8ToUtf16(std::string_view in, std::u16string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        unsigned char b = static_cast<unsigned char>(in[i]);
        int extra = b < 0x80             ? 0
                    : (b & 0xE0) == 0xC0 ? 1
                    : (b & 0xF0) == 0xE0 ? 2
                    : (b & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Refuses a stray continuation byte and a sequence cut off by the end of the input, so the
        // reads of in[i + k] below stay in range.
        if (extra < 0 || in.size() - i <= static_cast<size_t>(extra)) return false;
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(in[i + k]);
            if ((n & 0xC0) != 0x80) return false;
            c = (c << 6) | (n & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // The minimum for each length refuses overlong forms: C0 80 decodes to 0, below the 0x80
        // that two bytes must reach.
        if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, which splits into D83D and
            // DE00.
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += extra + 1;
    }
    return true;
}

std::string fromJava(JNIEnv* env, jstring text, const char* what) {
    if (!text) {
        SUGAR_LOGW("jni: %s is null; taken as empty text", what);
        return {};
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    std::string utf8;
    if (!utf16ToUtf8(units, utf8)) {
        SUGAR_LOGW("jni: %s is not valid text (a lone surrogate); taken as empty text", what);
        return {};
    }
    return utf8;
}

jstring toJava(JNIEnv* env, std::string_view utf8, const char* what) {
    std::u16string units;
    if (!utf8ToUtf16(utf8, units)) {
        SUGAR_LOGW("jni: %s is not valid UTF-8; handed to Java as empty text", what);
        units.clear();
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

} // namespace wundo_jni
