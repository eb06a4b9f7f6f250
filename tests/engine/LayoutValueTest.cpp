/*
 * Checks how layout attribute text becomes typed values and how resource names are reduced to a
 * path below the root. Tables of cases drive LayoutValue::parse, which answers with a bool and
 * hands back the value and a reason through its last two arguments. Positions need a second step,
 * because percentages and edge words turn into numbers once resolve is given a parent size. The
 * path tests call ResourcePath directly and expect nullopt for a name that cannot be reduced.
 */
#include "engine/layout/LayoutValue.h"
#include "engine/platform/ResourcePath.h"

#include <gtest/gtest.h>

namespace {

using sugar::LayoutValue;
using T = sugar::LayoutValueType;

// A refused text is reported with its reason, but the function does not stop there: it goes on to
// resolve whatever v holds.
sugar::Vec2 position(const char* text, sugar::Size parent) {
    LayoutValue v;
    std::string why;
    EXPECT_TRUE(LayoutValue::parse(T::Position, text, v, why)) << text << ": " << why;
    return v.asCoords().resolve(parent);
}

TEST(LayoutValue, PositionsResolveAgainstTheParentOnBothScreenHeights) {
    // Two heights show which texts depend on the parent: for "50%-10,25%+4" the x is 160-10 = 150
    // on both, while the y is 120+4 = 124 at height 480 and 142+4 = 146 at 568.
    struct Case {
        const char* text;
        sugar::Vec2 on480, on568;
    } cases[] = {
        {"12,34", {12, 34}, {12, 34}},
        {"-5,-6", {-5, -6}, {-5, -6}},
        {"50%,50%", {160, 240}, {160, 284}},
        {"center,center", {160, 240}, {160, 284}},
        {"50%-10,25%+4", {150, 124}, {150, 146}},
        {"right-20,top-40", {300, 440}, {300, 528}},
        {"left+8,bottom+30", {8, 30}, {8, 30}},
        {" right , top ", {320, 480}, {320, 568}},
        {"100%+1.5,0%", {321.5f, 0}, {321.5f, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(position(c.text, {320, 480}).fuzzyEquals(c.on480)) << c.text;
        EXPECT_TRUE(position(c.text, {320, 568}).fuzzyEquals(c.on568)) << c.text;
    }
}

// Opacity and the two alignments compare equal to plain ints, a single Scale number fills both
// axes, and Text keeps its outer spaces.
TEST(LayoutValue, WellFormedValuesOfEachType) {
    struct Case {
        T type;
        const char* text;
        LayoutValue expected;
    } cases[] = {
        {T::Bool, "true", LayoutValue(true)},
        {T::Bool, "false", LayoutValue(false)},
        {T::Int, "-12", LayoutValue(-12)},
        {T::Opacity, "255", LayoutValue(255)},
        {T::Float, "1.25", LayoutValue(1.25f)},
        {T::Float, "+3", LayoutValue(3.0f)},
        {T::Pair, "0.5, 1", LayoutValue(sugar::Vec2(0.5f, 1))},
        {T::Scale, "2", LayoutValue(sugar::Vec2(2, 2))},
        {T::Scale, "2,0.5", LayoutValue(sugar::Vec2(2, 0.5f))},
        {T::Color, "#FF8000", LayoutValue(sugar::Color3B{255, 128, 0})},
        {T::Color, "1, 2, 3", LayoutValue(sugar::Color3B{1, 2, 3})},
        {T::Insets, "1,2,3,4", LayoutValue(sugar::LayoutInsets{1, 2, 3, 4})},
        {T::HAlign, "right", LayoutValue(static_cast<int>(sugar::HAlign::Right))},
        {T::VAlign, "bottom", LayoutValue(static_cast<int>(sugar::VAlign::Bottom))},
        {T::Path, "images/./a//b.png", LayoutValue(std::string("images/a/b.png"))},
        {T::Text, "  keep spaces ", LayoutValue(std::string("  keep spaces "))},
    };
    for (const auto& c : cases) {
        LayoutValue v;
        std::string why;
        EXPECT_TRUE(LayoutValue::parse(c.type, c.text, v, why)) << c.text << ": " << why;
        EXPECT_EQ(v, c.expected) << c.text;
    }
}

// The words are tied to an axis, so "top" is refused as an x. Size refuses the edge words that
// Position accepts, and numbers too large for their type, such as "1e999", are refused as well.
TEST(LayoutValue, MalformedValuesAreRefusedWithAReason) {
    struct Case {
        T type;
        const char* text;
    } cases[] = {
        {T::Bool, "yes"},
        {T::Bool, ""},
        {T::Int, "1.5"},
        {T::Int, "12abc"},
        {T::Int, "99999999999"},
        {T::Opacity, "256"},
        {T::Opacity, "-1"},
        {T::Float, "nan"},
        {T::Float, "inf"},
        {T::Float, "1e999"},
        {T::Float, "1,2"},
        {T::Pair, "1"},
        {T::Pair, "1,2,3"},
        {T::Scale, "a"},
        {T::Color, "#12345"},
        {T::Color, "#GG0000"},
        {T::Color, "1,2,256"},
        {T::Insets, "1,2,3"},
        {T::HAlign, "middle"},
        {T::VAlign, "left"},
        {T::Position, "top,10"},
        {T::Position, "10"},
        {T::Position, "50%--3,0"},
        {T::Position, "right-,0"},
        {T::Size, "right,100"},
        {T::Size, "10,top-4"},
        {T::Path, "../secret.png"},
        {T::Path, "/etc/passwd"},
        {T::Path, "a/../../b"},
        {T::Path, "c:\\x.png"},
        {T::Path, ""},
    };
    for (const auto& c : cases) {
        LayoutValue v;
        std::string why;
        EXPECT_FALSE(LayoutValue::parse(c.type, c.text, v, why)) << c.text;
        // why starts empty in each round, so text in it must come from this refusal.
        EXPECT_FALSE(why.empty()) << c.text;
    }
}

TEST(LayoutResourcePath, NamesStayInsideTheRoot) {
    using sugar::ResourcePath;
    EXPECT_EQ(ResourcePath::normalize("a/b/../c.png"), "a/c.png");
    EXPECT_EQ(ResourcePath::normalize("./x.xml"), "x.xml");
    EXPECT_EQ(ResourcePath::normalize(".."), std::nullopt);
    // A name that cancels itself out to nothing is refused just like one that climbs above the
    // root.
    EXPECT_EQ(ResourcePath::normalize("a/.."), std::nullopt);
    // The explicit length keeps the embedded zero byte in the view; built from the bare literal,
    // the view would end after "a".
    EXPECT_EQ(ResourcePath::normalize(std::string_view("a\0b", 3)), std::nullopt);
    EXPECT_EQ(ResourcePath::resolve("share/map/1.tmx", "tiles.png"), "share/map/tiles.png");
    // Names are taken relative to the directory of the first argument, so ".." turns share/map
    // into share.
    EXPECT_EQ(ResourcePath::resolve("share/map/1.tmx", "../tiles/t.png"), "share/tiles/t.png");
    // The base directory is two levels deep, so the third ".." would leave the root.
    EXPECT_EQ(ResourcePath::resolve("share/map/1.tmx", "../../../t.png"), std::nullopt);
    EXPECT_EQ(ResourcePath::resolve("1.tmx", "/abs/t.png"), std::nullopt);
    EXPECT_EQ(ResourcePath::resolve("1.tmx", "t.png"), "t.png");
}

} // namespace
