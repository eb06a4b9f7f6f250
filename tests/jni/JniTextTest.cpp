// Text across the JNI boundary, without a VM: Java's UTF-16 to the game's UTF-8 and back.
#include "host/jni/JniText.h"

#include <gtest/gtest.h>

#include <string>

namespace wundo_jni {
namespace {

using namespace std::string_literals;

TEST(JniText, RoundTripsEveryPlane) {
    const std::string texts[] = {
        "",
        "plain",
        "caf\xc3\xa9",              // two bytes
        "\xe7\xb3\x96\xe6\x9e\x9c", // Chinese, three bytes each
        "\xf0\x9f\x8d\xac candy",   // beyond the BMP: a surrogate pair in Java
        "a\0b"s,                    // NUL is a character like any other
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::u16string wide;
        ASSERT_TRUE(utf8ToUtf16(text, wide));
        std::string back;
        ASSERT_TRUE(utf16ToUtf8(wide, back));
        EXPECT_EQ(back, text);
    }
    std::u16string pair;
    ASSERT_TRUE(utf8ToUtf16("\xf0\x9f\x8d\xac", pair));
    EXPECT_EQ(pair, u"\U0001F36C");
}

TEST(JniText, RefusesWhatDoesNotConvert) {
    const std::u16string badWide[] = {
        std::u16string(1, char16_t(0xD800)),        // a lone high surrogate
        u"x" + std::u16string(1, char16_t(0xDC00)), // a lone low surrogate
        std::u16string{char16_t(0xD800), u'a'},     // high followed by no low
    };
    for (const std::u16string& wide : badWide) {
        std::string out;
        EXPECT_FALSE(utf16ToUtf8(wide, out));
    }
    const std::string badNarrow[] = {
        "\xc0\x80",         // overlong NUL
        "\xe0\x80\xaf",     // overlong '/'
        "\xed\xa0\x80",     // a surrogate written as UTF-8
        "\xe4\xb8",         // cut short
        "\xf4\x90\x80\x80", // past U+10FFFF
        "\x80",             // a continuation byte alone
        "\xff",
    };
    for (const std::string& narrow : badNarrow) {
        SCOPED_TRACE(narrow);
        std::u16string out;
        EXPECT_FALSE(utf8ToUtf16(narrow, out));
    }
}

} // namespace
} // namespace wundo_jni
