/*
 * Feeds XML text to LayoutParser::parse and checks the two things it hands back, a document tree
 * and a list of errors. One test reads an example dialog from disk and walks through its nodes,
 * properties, timelines and tracks. The others build small layouts in memory: a table of bad
 * inputs pins down where the first error points and what it says, and a last layout shows what
 * survives beside the errors. The path given to parse there is just the name that messages start
 * with, so no such file has to exist.
 */
#include "engine/layout/LayoutParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using sugar::LayoutKind;
using sugar::LayoutParser;

// A file that cannot be opened copies nothing and gives an empty string. The parser reports that
// as an empty file, so a wrong path shows up at the first assertion of the test that reads it.
// Binary mode keeps the line endings as they are on disk.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string kExample =
    std::string(WUNDO_SOURCE_DIR) + "/tests/engine/data/layouts/ExampleDialog.xml";

TEST(LayoutParser, ReadsTheExampleDialogIntoATree) {
    auto result = LayoutParser::parse(readFile(kExample), "layouts/ExampleDialog.xml");
    // ASSERT leaves the test here on failure, before the document is dereferenced below. The
    // message checks for an empty error list first, because errors[0] on an empty vector is
    // undefined.
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0]);
    const auto& doc = *result.document;

    EXPECT_EQ(doc.root.kind, LayoutKind::Layer);
    EXPECT_EQ(doc.root.className, "ExampleDialog");
    // The counts are asserted, not just expected, wherever the lines after them index into the
    // vector.
    ASSERT_EQ(doc.root.children.size(), 2u);
    const auto& mask = doc.root.children[0];
    EXPECT_EQ(mask.kind, LayoutKind::ColorLayer);
    EXPECT_EQ(mask.member, "mask");
    // find returns a pointer to the stored property, null when the node does not have it, and the
    // typed getter then reads the value.
    EXPECT_EQ(mask.find("opacity")->asInt(), 128);
    EXPECT_EQ(mask.find("color")->asColor(), (sugar::Color3B{0, 0, 0}));

    const auto& panel = doc.root.children[1];
    EXPECT_EQ(panel.member, "panel");
    ASSERT_EQ(panel.children.size(), 4u);
    EXPECT_EQ(panel.children[1].kind, LayoutKind::SystemLabel);
    EXPECT_EQ(panel.children[1].find("text")->asText(), "dialog_title");
    // Coordinates stay unresolved in the document until a parent size is supplied. In a parent of
    // 280 by 200 this label lands at half the width, 140, and 24 below the top edge, 176.
    EXPECT_EQ(panel.children[1].find("position")->asCoords().resolve({280, 200}),
              sugar::Vec2(140, 176));
    const auto& item = panel.children[2].children.at(0);
    EXPECT_EQ(item.kind, LayoutKind::ImageItem);
    EXPECT_EQ(item.find("selector")->asText(), "onMenuClicked");
    EXPECT_EQ(item.find("tag")->asInt(), 7);
    const auto& buttons = panel.children[3].children;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].find("title")->asText(), "dialog_ok");
    EXPECT_EQ(buttons[1].find("z")->asInt(), 1);

    ASSERT_EQ(doc.timelines.size(), 2u);
    ASSERT_NE(doc.autoplayTimeline(), nullptr);
    EXPECT_EQ(doc.autoplayTimeline()->name, "Show");
    EXPECT_FLOAT_EQ(doc.timeline("Hide")->duration, 0.25f);
    // Tracks hang on the node they animate and refer to their timeline by name, so one node can
    // carry tracks for several timelines.
    ASSERT_EQ(panel.tracks.size(), 2u);
    EXPECT_EQ(panel.tracks[0].timeline, "Show");
    EXPECT_EQ(panel.tracks[0].property, sugar::TrackProperty::Position);
    ASSERT_EQ(panel.tracks[0].keys.size(), 2u);
    EXPECT_EQ(panel.tracks[0].keys[1].ease, sugar::Ease::BackOut);
    // Key values resolve like node positions. Against 320 by 568 the first key gives y = 668,
    // which is 100 above the top edge, so the panel starts out of view.
    EXPECT_EQ(panel.tracks[0].keys[0].value.asCoords().resolve({320, 568}), sugar::Vec2(160, 668));
    EXPECT_EQ(panel.tracks[1].keys[1].ease, sugar::Ease::SineIn);
}

// Wraps a root's inner XML in a layout with one timeline "T" of 1 s.
std::string layout(const std::string& inner) {
    return "<layout version=\"1\">\n<timeline name=\"T\" duration=\"1\"/>\n<layer>\n" + inner +
           "\n</layer>\n</layout>\n";
}

// The cases fall into two groups. Without a usable root (empty text, malformed XML, a wrong top
// element, a missing or unknown root) there is no document. Faults found beside a usable root,
// even an unsupported version or a second root, still leave a partial one.
TEST(LayoutParser, BadFilesNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* what;
        std::string xml;
        const char* message; // part of the first error
        int line;            // of the first error; 0 for a whole-file error
        bool partial;        // a partial document is still given
    } cases[] = {
        {"empty", "", "the file is empty", 0, false},
        {"blank", "  \n\t", "the file is empty", 0, false},
        {"truncated", "<layout version=\"1\">\n<layer>\n<sprite frame=\"a.png\"", "malformed XML",
         3, false},
        {"malformed", "<layout>\n<layer></node>\n</layout>", "malformed XML", 2, false},
        {"not a layout", "<map/>", "top element must be <layout>", 1, false},
        {"no root", "<layout>\n<timeline name=\"A\" duration=\"1\"/>\n</layout>",
         "has no root node", 1, false},
        {"unknown root kind", "<layout>\n<window/>\n</layout>", "unknown node kind <window>", 2,
         false},
        {"include as root", "<layout>\n<include file=\"a.ccbi\"/>\n</layout>",
         "root node cannot be an <include>", 2, false},
        {"version", "<layout version=\"2\"><node/></layout>", "unsupported version", 1, true},
        {"unknown kind", layout("<sprite/>\n<button/>\n<slider/>"), "unknown node kind <slider>", 6,
         true},
        {"unknown property", layout("<sprite colour=\"#ffffff\"/>"),
         "unknown property 'colour' on <sprite>", 4, true},
        {"kind's property elsewhere", layout("<node text=\"x\"/>"), "unknown property 'text'", 4,
         true},
        {"wrong value type", layout("<node tag=\"one\"/>"), "bad tag \"one\"", 4, true},
        {"bad position", layout("<node position=\"top,10\"/>"), "bad position", 4, true},
        {"negative size", layout("<systemLabel fontSize=\"-3\"/>"), "must not be negative", 4,
         true},
        {"escaping frame", layout("<sprite frame=\"../../etc/passwd\"/>"), "inside the resource", 4,
         true},
        {"bad member", layout("<node member=\"lb-score\"/>"), "bad member name", 4, true},
        {"include without file", layout("<include/>"), "<include> needs file", 4, true},
        {"include with children", layout("<include file=\"a.ccbi\">\n<node/>\n</include>"),
         "cannot have children", 5, true},
        {"text content", layout("<systemLabel>Hello</systemLabel>"), "unexpected text", 4, true},
        {"particles without file", layout("<particles/>"), "needs file", 4, true},
        {"unknown timeline",
         layout("<node><track timeline=\"X\" property=\"scale\"><key time=\"0\" "
                "value=\"1\"/></track></node>"),
         "unknown timeline \"X\"", 4, true},
        {"unknown track property", layout("<node><track timeline=\"T\" property=\"skew\"/></node>"),
         "unknown track property 'skew'", 4, true},
        {"track without keys", layout("<node><track timeline=\"T\" property=\"scale\"/></node>"),
         "at least one <key>", 4, true},
        {"key beyond duration",
         layout("<node><track timeline=\"T\" property=\"scale\">\n<key time=\"2\" "
                "value=\"1\"/></track></node>"),
         "bad time \"2\"", 5, true},
        {"keys out of order",
         layout("<node><track timeline=\"T\" property=\"rotation\">\n<key time=\"0.5\" "
                "value=\"1\"/>\n<key time=\"0.2\" value=\"2\"/></track></node>"),
         "in time order", 6, true},
        {"bad key value",
         layout("<node><track timeline=\"T\" property=\"opacity\">\n<key time=\"0\" "
                "value=\"300\"/></track></node>"),
         "bad opacity value", 5, true},
        {"unknown ease",
         layout("<node><track timeline=\"T\" property=\"scale\">\n<key time=\"0\" value=\"1\" "
                "ease=\"wobble\"/></track></node>"),
         "unknown ease \"wobble\"", 5, true},
        {"ease on a jump",
         layout("<node><track timeline=\"T\" property=\"visible\">\n<key time=\"0\" "
                "value=\"true\" ease=\"sineIn\"/></track></node>"),
         "take no ease", 5, true},
        {"two tracks of one property",
         layout("<node>\n<track timeline=\"T\" property=\"scale\"><key time=\"0\" "
                "value=\"1\"/></track>\n<track timeline=\"T\" property=\"scale\"><key time=\"0\" "
                "value=\"1\"/></track></node>"),
         "a second scale track", 6, true},
        {"timeline twice",
         "<layout>\n<timeline name=\"A\" duration=\"1\"/>\n<timeline name=\"A\" "
         "duration=\"2\"/>\n<node/>\n</layout>",
         "defined twice", 3, true},
        {"two autoplays",
         "<layout>\n<timeline name=\"A\" duration=\"1\" autoplay=\"true\"/>\n<timeline "
         "name=\"B\" duration=\"1\" autoplay=\"true\"/>\n<node/>\n</layout>",
         "second one marked autoplay", 3, true},
        {"bad duration", "<layout>\n<timeline name=\"A\" duration=\"0\"/>\n<node/>\n</layout>",
         "bad duration", 2, true},
        {"two roots", "<layout>\n<node/>\n<layer/>\n</layout>", "one root node", 3, true},
        {"sheet outside", "<layout>\n<sheet file=\"/tmp/x.plist\"/>\n<node/>\n</layout>",
         "bad file", 2, true},
    };
    // Just the first error is compared, so a case may raise further ones without failing.
    for (const auto& c : cases) {
        auto result = LayoutParser::parse(c.xml, "layouts/Bad.xml");
        ASSERT_FALSE(result.errors.empty()) << c.what;
        const std::string& first = result.errors[0];
        std::string where = c.line ? "layouts/Bad.xml:" + std::to_string(c.line) + ": "
                                   : std::string("layouts/Bad.xml: ");
        // rfind with position 0 can match at the very start or not at all, so this is a
        // starts-with test.
        EXPECT_EQ(first.rfind(where, 0), 0u) << c.what << ": " << first;
        EXPECT_NE(first.find(c.message), std::string::npos) << c.what << ": " << first;
        EXPECT_EQ(result.document.has_value(), c.partial) << c.what;
        // ok() has to be false even when a partial document exists, so a caller that needs a
        // faultless layout must ask ok() and not just look for a document.
        EXPECT_FALSE(result.ok()) << c.what;
    }
}

// A bad property costs the node that one property, while a node of an unknown kind is lost whole.
TEST(LayoutParser, APartialDocumentKeepsWhatWasGood) {
    auto result = LayoutParser::parse(
        layout("<sprite frame=\"a.png\" tag=\"x\" z=\"3\"/>\n<bogus/>\n<node member=\"kept\"/>"),
        "layouts/Partial.xml");
    ASSERT_TRUE(result.document);
    // One error for the tag that is not a number, one for <bogus>.
    EXPECT_EQ(result.errors.size(), 2u);
    const auto& children = result.document->root.children;
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].find("tag"), nullptr);
    EXPECT_EQ(children[0].find("z")->asInt(), 3);
    // The third element in the source is the second child, since <bogus> leaves no gap behind.
    EXPECT_EQ(children[1].member, "kept");
}

} // namespace
