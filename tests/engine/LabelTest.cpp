// The three label kinds: sizes, wrapping and alignment, glyph layout, and what a missing font
// or atlas leaves behind.
#include "WidgetTestSupport.h"

#include "engine/base/Utf8.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/LineBreaker.h"
#include "engine/scene/SystemLabel.h"
#include "engine/scene/Texture2D.h"

namespace sugar::test {
namespace {

class LabelTest : public WidgetTest {};

// --- text helpers ---------------------------------------------------------------------------

TEST(Utf8Test, BadBytesBecomeReplacementMarks) {
    struct Case {
        const char* bytes;
        std::u32string expected;
    } cases[] = {
        {"a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", U"a\u00E9\u4F60\U0001F600"},
        {"\xE4\xBD"
         "a",
         U"\uFFFDa"},                // cut sequence, the next letter survives
        {"\xC0\xAF", U"\uFFFD"},     // overlong slash
        {"\xED\xA0\x80", U"\uFFFD"}, // surrogate
        {"\xFF"
         "b",
         U"\uFFFDb"},                    // never a lead byte
        {"\xF4\x90\x80\x80", U"\uFFFD"}, // beyond U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::decode(c.bytes), c.expected) << c.bytes;
    EXPECT_EQ(Utf8::encode(U"a\u00E9\u4F60\U0001F600"), "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80");
}

TEST(Utf8Test, CutsAtCharacterBoundaries) {
    std::string text = "a\xE4\xBD\xA0\xE5\xA5\xBD"; // a你好
    EXPECT_EQ(Utf8::length(text), 3u);
    EXPECT_EQ(Utf8::truncate(text, 2), "a\xE4\xBD\xA0");
    EXPECT_EQ(Utf8::truncate(text, 9), text);
    EXPECT_EQ(Utf8::dropLast(text), "a\xE4\xBD\xA0");
    EXPECT_EQ(Utf8::dropLast(""), "");
}

// A text, a width in characters (every character one unit wide), the lines it breaks into.
struct LineCase {
    std::u32string text;
    float width;
    std::vector<std::u32string> lines;
};

void expectLines(const std::vector<LineCase>& cases) {
    for (const LineCase& c : cases) {
        auto spans = LineBreaker::breakLines(c.text, c.width,
                                             [](size_t b, size_t e) { return float(e - b); });
        std::vector<std::u32string> lines;
        for (const LineSpan& s : spans) lines.push_back(c.text.substr(s.begin, s.end - s.begin));
        EXPECT_EQ(lines, c.lines) << Utf8::encode(c.text) << " in " << c.width;
    }
}

TEST(LineBreakerTest, BreaksAtSpacesFeedsAndBetweenIdeographs) {
    const std::vector<LineCase> cases = {
        {U"ab cd", 3, {U"ab", U"cd"}},
        {U"ab cd", 5, {U"ab cd"}},
        {U"abcdef", 3, {U"abc", U"def"}},      // a word wider than the line breaks inside
        {U"ab\n\ncd", 0, {U"ab", U"", U"cd"}}, // feeds only, the empty line kept
        {U"\u4F60\u597D\u4E16\u754C\u4F60", 3, {U"\u4F60\u597D\u4E16", U"\u754C\u4F60"}},
        {U"ab \u4F60\u597D", 3, {U"ab", U"\u4F60\u597D"}},
        {U"ab    cd", 3, {U"ab", U"cd"}}, // the spaces at the break go
        // closing punctuation never starts a line: it takes the character before it along
        {U"\u4F60\u597D\u4E16\u3002", 3, {U"\u4F60\u597D", U"\u4E16\u3002"}},
        {U"\u4F60\u597D\uFF0C\u4E16\u754C", 2, {U"\u4F60", U"\u597D\uFF0C", U"\u4E16\u754C"}},
    };
    expectLines(cases);
}

TEST(LineBreakerTest, ChineseLinesKeepPunctuationWithItsWordAndEndOnMoreThanOneCharacter) {
    const std::vector<LineCase> cases = {
        // the level 1 guide: the last line was a lone 们 with its ！
        {U"点击两个或更多相连的同色糖果，就能消除它们！",
         10,
         {U"点击两个或更多相连的", U"同色糖果，就能消除", U"它们！"}},
        {U"同色糖果，就能消除它们！", 10, {U"同色糖果，就能消除", U"它们！"}},
        // a lone last character takes the one before it down
        {U"你好世界", 3, {U"你好", U"世界"}},
        {U"你好世界好", 4, {U"你好世", U"界好"}},
        // ...unless the two would not fit together, the line before would be left with one
        // character, or it has no other place to break
        {U"你好世界", 1, {U"你", U"好", U"世", U"界"}},
        {U"你好世", 2, {U"你好", U"世"}},
        {U"abcde\u4F60", 5, {U"abcde", U"\u4F60"}},
        // closing punctuation never starts a line, whatever kind
        {U"你好世界\u201D你好", 4, {U"你好世", U"界\u201D你好"}},
        {U"你好世界\u2026\u2026你好", 5, {U"你好世", U"界\u2026\u2026你好"}},
        {U"继续（5 金币）", 5, {U"继续（5", U"金币）"}},
        // opening punctuation never ends a line: it goes down with what it opens
        {U"你好（世界）", 4, {U"你好", U"（世界）"}},
        {U"你好\u201C世界\u201D", 4, {U"你好", U"\u201C世界\u201D"}},
        {U"你好世「世界」好吗", 4, {U"你好世", U"「世界」", U"好吗"}},
        // English is left as it was: a one-word last line stays
        {U"pop two or more", 8, {U"pop two", U"or more"}},
        {U"pop them all", 8, {U"pop them", U"all"}},
        {U"say \u201Chi\u201D", 4, {U"say", U"\u201Chi\u201D"}},
    };
    expectLines(cases);
}

// --- system font ------------------------------------------------------------------------------

TEST_F(LabelTest, SystemLabelSizeFollowsTextLinesAndBox) {
    SystemLabel* one = SystemLabel::create("Hello", "Helvetica", 14);
    SystemLabel* two = SystemLabel::create("Hello\nHello", "Helvetica", 14);
    ASSERT_NE(one->getTexture(), nullptr);
    float lineHeight = one->getContentSize().height;
    EXPECT_GT(one->getContentSize().width, 20);
    EXPECT_NEAR(lineHeight, 16, 2); // a 14-point font's line
    EXPECT_EQ(two->getLineCount(), 2);
    EXPECT_FLOAT_EQ(two->getContentSize().height, 2 * lineHeight);
    EXPECT_FLOAT_EQ(two->getContentSize().width, one->getContentSize().width);

    SystemLabel* wrapped =
        SystemLabel::create("one two three four five six", "Helvetica", 14, Size(60, 0));
    EXPECT_GE(wrapped->getLineCount(), 3);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, wrapped->getLineCount() * lineHeight);

    SystemLabel* boxed = SystemLabel::create("Hi", "Helvetica", 14, Size(100, 50));
    EXPECT_EQ(boxed->getContentSize(), Size(100, 50));

    // A new text lays out again; the size follows.
    wrapped->setString("one");
    EXPECT_EQ(wrapped->getLineCount(), 1);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().height, lineHeight);
}

TEST_F(LabelTest, SystemLabelDrawsCjkFromTheFallbackFontAndWrapsBetweenIdeographs) {
    // 你好 in a font without CJK glyphs: the ideographs come from the fallback, one em each.
    SystemLabel* pair = SystemLabel::create("\xE4\xBD\xA0\xE5\xA5\xBD", "Helvetica", 14);
    EXPECT_NEAR(pair->getContentSize().width, 28, 2);

    // 你好世界你好世界 in a 40-point box: two ideographs a line.
    SystemLabel* wrapped = SystemLabel::create(
        "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96"
        "\xE7\x95\x8C",
        "Helvetica", 14, Size(40, 0));
    EXPECT_EQ(wrapped->getLineCount(), 4);

    // Latin and CJK in one line: both fonts' glyphs share the line.
    SystemLabel* mixed = SystemLabel::create("Lv \xE5\x85\xB3", "Helvetica", 14);
    SystemLabel* latin = SystemLabel::create("Lv ", "Helvetica", 14);
    EXPECT_NEAR(mixed->getContentSize().width - latin->getContentSize().width, 14, 2);
    EXPECT_TRUE(logged.empty());
}

TEST_F(LabelTest, SystemLabelAlignsLinesInItsBox) {
    struct Case {
        TextHAlignment align;
        float expectedMid; // of the drawn text, in the 200-point box that starts at x = 60
    } cases[] = {
        {TextHAlignment::Left, -1}, {TextHAlignment::Center, 160}, {TextHAlignment::Right, -1}};
    for (const Case& c : cases) {
        freshEngine();
        startHeadless();
        Scene* scene = runScene();
        SystemLabel* label = SystemLabel::create("Hi", "Helvetica", 20, Size(200, 40), c.align);
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(60, 100);
        scene->addChild(label);
        Rect ink = boxOf(picture(), bright);
        ASSERT_GT(ink.size.width, 5);
        switch (c.align) {
        case TextHAlignment::Left:
            EXPECT_NEAR(ink.minX(), 60, 3);
            break;
        case TextHAlignment::Center:
            EXPECT_NEAR(ink.midX(), c.expectedMid, 2);
            break;
        case TextHAlignment::Right:
            EXPECT_NEAR(ink.maxX(), 260, 3);
            break;
        }
        // Top alignment: the text sits at the top of the 40-point box.
        EXPECT_GT(ink.maxY(), 130);
        EXPECT_LE(ink.maxY(), 140);
    }
}

TEST_F(LabelTest, SystemLabelWithAHugeBoxIsLoggedAndDrawnInPart) {
    SystemLabel* label = SystemLabel::create("wide", "Helvetica", 14, Size(100000, 30));
    EXPECT_TRUE(loggedContaining("\"wide\" in Helvetica"));
    EXPECT_EQ(label->getContentSize(), Size(100000, 30));
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_LE(label->getTexture()->getPixelsWide(), 4096);
}

TEST_F(LabelTest, SystemLabelWithMissingFontKeepsItsTextAndDrawsNothing) {
    startHeadless();
    Scene* scene = runScene();
    SystemLabel* label = SystemLabel::create("score", "fonts/absent.ttf", 14, Size(50, 20));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(loggedContaining("fonts/absent.ttf"));
    EXPECT_EQ(label->getString(), "score");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(50, 20));
    label->setPosition(100, 100);
    scene->addChild(label);
    label->setString("more");
    EXPECT_EQ(boxOf(picture(), bright), Rect());
}

// --- bitmap font ------------------------------------------------------------------------------

// Two glyphs on a 64 x 64 page, with a kerning pair: A (10 x 12 px, offset 1/2, advance 12),
// B (8 x 12, offset 0/4, advance 10), the space (advance 6), A then B closer by 2.
constexpr const char* kSmallFont =
    "info face=\"small\" size=16\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\n"
    "page id=0 file=\"small.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=10 height=12 xoffset=1 yoffset=2 xadvance=12 page=0 chnl=15\n"
    "char id=66 x=10 y=0 width=8 height=12 xoffset=0 yoffset=4 xadvance=10 page=0 chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

class BitmapLabelTest : public LabelTest {
protected:
    void SetUp() override {
        LabelTest::SetUp();
        scratch.write("fonts/small.fnt", kSmallFont);
        Image page;
        page.resize(64, 64);
        for (auto& b : page.bytes()) b = 255;
        ASSERT_TRUE(page.savePng(scratch.path() + "/fonts/small.png"));
        useResources(scratch.path());
    }
};

TEST_F(BitmapLabelTest, GlyphsSitByOffsetsAdvanceAndKerning) {
    BitmapLabel* label = BitmapLabel::create("AB", "fonts/small.fnt");
    ASSERT_EQ(label->getGlyphCount(), 2u);
    // Pixels halve into points; y counts up from the bottom of the 20-pixel line.
    EXPECT_EQ(label->getGlyphRect(0), Rect(0.5f, 3, 5, 6));
    EXPECT_EQ(label->getGlyphRect(1), Rect(5, 2, 4, 6)); // pen 12 - 2 of kerning
    EXPECT_EQ(label->getContentSize(), Size(10, 10));
    EXPECT_TRUE(logged.empty());
}

TEST_F(BitmapLabelTest, WrapsAtTheWidthAndAlignsEachLine) {
    BitmapLabel* label = BitmapLabel::create("AB A", "fonts/small.fnt", 10);
    EXPECT_EQ(label->getLineCount(), 2);
    EXPECT_EQ(label->getContentSize(), Size(10, 20));
    ASSERT_EQ(label->getGlyphCount(), 3u);
    EXPECT_EQ(label->getGlyphRect(0).origin, Vec2(0.5f, 13)); // first line on top
    EXPECT_EQ(label->getGlyphRect(2).origin, Vec2(0.5f, 3));

    label->setAlignment(TextHAlignment::Center); // "A" is 12 of the 20 pixels: 4 each side
    EXPECT_EQ(label->getGlyphRect(2).origin, Vec2(2.5f, 3));
    label->setAlignment(TextHAlignment::Right);
    EXPECT_EQ(label->getGlyphRect(2).origin, Vec2(4.5f, 3));
}

TEST_F(BitmapLabelTest, UnknownCharactersAreLeftOutAndLoggedOnce) {
    BitmapLabel* label = BitmapLabel::create("AZZB", "fonts/small.fnt");
    EXPECT_EQ(label->getGlyphCount(), 2u);
    EXPECT_EQ(label->getContentSize().width, 10); // kerning still joins A and B
    int lines = 0;
    for (const auto& line : logged) lines += line.find("U+005A") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(loggedContaining("fonts/small.fnt"));
}

TEST_F(BitmapLabelTest, BadFontFilesGiveAnEmptyFontAndNameTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"cut off", std::string(kSmallFont).substr(0, std::string(kSmallFont).find("char id=66")),
         "announces 3"},
        {"glyph off the page",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\n"
         "page id=0 file=\"a.png\"\nchar id=65 x=6 y=0 width=4 height=4 "
         "xoffset=0 yoffset=0 xadvance=4\n",
         "3: glyph 65 lies outside"},
        {"page outside the folder",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\n"
         "page id=0 file=\"../../etc/a.png\"\n",
         "2: page file"},
        {"not a number", "common lineHeight=2x base=16 scaleW=8 scaleH=8 pages=1\n",
         "1: 'lineHeight' is not a whole number"},
        {"glyph before common", "char id=65 x=0 y=0\n", "1: 'char' before"},
        {"unknown tag",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=1\n"
         "page id=0 file=\"a.png\"\nglyph id=3\n",
         "3: unknown tag"},
        {"page missing",
         "common lineHeight=20 base=16 scaleW=8 scaleH=8 pages=2\n"
         "page id=0 file=\"a.png\"\n",
         "page 1 is not given"},
    };
    for (const Case& c : cases) {
        std::string error;
        RefPtr<BitmapFont> font = BitmapFont::parse(c.text, "bad.fnt", "", &error);
        EXPECT_FALSE(font->isValid()) << c.what;
        EXPECT_EQ(font->glyphCount(), 0u) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(BitmapLabelTest, MissingFontFileLeavesAUsableEmptyLabel) {
    BitmapLabel* label = BitmapLabel::create("12", "fonts/absent.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(loggedContaining("fonts/absent.fnt"));
    EXPECT_EQ(label->getGlyphCount(), 0u);
    label->setString("13");
    EXPECT_EQ(label->getString(), "13");
}

TEST_F(LabelTest, ShippedBitmapFontsReadWhole) {
    for (const char* name : {"fonts/title.fnt", "fonts/button.fnt"}) {
        BitmapFont* font = BitmapFont::fromFile(name);
        EXPECT_TRUE(font->isValid()) << name;
        EXPECT_NE(font->pageTexture(0), nullptr) << name;
        BitmapLabel* label = BitmapLabel::create("Level 12", name);
        EXPECT_EQ(label->getGlyphCount(), 7u) << name; // the space draws no quad
    }
    EXPECT_TRUE(logged.empty()) << logged.front();
}

// --- digit atlas ------------------------------------------------------------------------------

TEST_F(LabelTest, DigitLabelTakesFixedCellsFromTheFirstCharacterOn) {
    struct Case {
        const char* atlas;
        float w, h;
        char32_t first;
        const char* text;
        int glyphs;
    } cases[] = {
        {"share/digit_score.png", 8, 14, U'0', "1234", 4},
        {"share/digit_bowl_count.png", 11, 18, U'/', "/25", 3},
        {"share/digit_left_count.png", 13, 20, U'0', "1a1", 2}, // 'a' is not in the atlas
        {"share/digit_score.png", 8, 14, U'0', "", 0},
    };
    for (const Case& c : cases) {
        DigitLabel* label = DigitLabel::create(c.text, c.atlas, c.w, c.h, c.first);
        EXPECT_EQ(label->getGlyphCount(), c.glyphs) << c.text;
        EXPECT_EQ(label->getContentSize(), Size(c.w * c.glyphs, c.h)) << c.text;
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    EXPECT_TRUE(logged.empty());
}

TEST_F(LabelTest, DigitLabelDrawsTheCellOfEachCharacter) {
    // Three 2 x 2-point cells side by side: red '0', green '1', blue '2'.
    Image atlas;
    atlas.resize(12, 4);
    const Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 12; ++x) {
            const Color4B& c = colours[x / 4];
            uint8_t* p = &atlas.bytes()[(y * 12 + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_TRUE(atlas.savePng(scratch.path() + "/cells.png"));
    useResources(scratch.path());
    startHeadless();
    Scene* scene = runScene();
    DigitLabel* label = DigitLabel::create("210", "cells.png", 2, 2, U'0');
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(10, 10);
    scene->addChild(label);
    Image image = picture();
    for (int i = 0; i < 3; ++i) {
        Color4B c = at(image, 11 + 2 * i, 11);
        Color4B want = colours[2 - i];
        EXPECT_EQ(std::tie(c.r, c.g, c.b), std::tie(want.r, want.g, want.b)) << i;
    }

    // Another atlas of the same grid: the same text in its cells.
    Image white;
    white.resize(12, 4);
    for (auto& b : white.bytes()) b = 255;
    ASSERT_TRUE(white.savePng(scratch.path() + "/white.png"));
    label->setAtlasFile("white.png");
    EXPECT_EQ(label->getGlyphCount(), 3);
    EXPECT_EQ(at(picture(), 11, 11), (Color4B{255, 255, 255, 255}));
}

TEST_F(LabelTest, DigitLabelWithMissingAtlasNamesItAndStaysUsable) {
    DigitLabel* label = DigitLabel::create("42", "share/absent.png", 8, 14, U'0');
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(loggedContaining("share/absent.png"));
    EXPECT_EQ(label->getGlyphCount(), 0);
    label->setString("43");
    EXPECT_EQ(label->getString(), "43");
    ValueMap dump;
    label->describe(dump);
    EXPECT_EQ(dump["text"].asString(), "43");
}

} // namespace
} // namespace sugar::test
