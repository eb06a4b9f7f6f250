/*
 * Parses property lists from text and from files and compares the resulting value trees, their
 * types included. Faulty documents must give a null value, fill the optional error string and log
 * one message naming the file. The last test runs the other way: it writes a tree, parses the text
 * and writes it again, so reader and writer have to agree on escaping, whitespace and number
 * precision.
 */
#include "engine/platform/PlistReader.h"
#include "ServicesTestSupport.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

using sugar::PlistReader;
using sugar::Value;
using testsupport::LogCapture;

namespace {

// The arrays are left unclosed on purpose: the depth limit has to stop the reader on the way down,
// before the missing end tags could be reported as malformed XML.
std::string deepArrays() {
    std::string s;
    for (int i = 0; i < 2000; ++i) s += "<array>";
    return s;
}

std::string doc(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

TEST(Plist, ReadsEveryValueType) {
    // The key "text" comes twice to show that the later value replaces the earlier one. The spaces
    // around 42 and the line breaks inside the data must not reach the values.
    Value v = PlistReader::parsePlist(doc(R"(<dict>
  <key>text</key><string>caramel &amp; "mint"</string>
  <key>empty</key><string/>
  <key>count</key><integer> 42 </integer>
  <key>negative</key><integer>-7</integer>
  <key>big</key><integer>9007199254740993</integer>
  <key>ratio</key><real>0.25</real>
  <key>exp</key><real>-1.5e3</real>
  <key>whole</key><real>3</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2026-12-20T08:00:00Z</date>
  <key>blob</key><data>
    AAEC
    AwQ=
  </data>
  <key>list</key><array><integer>1</integer><string>two</string><array/><dict/></array>
  <key>nested</key><dict><key>frame</key><string>{{2,2},{70,70}}</string></dict>
  <key>text</key><string>later key wins</string>
</dict>)"),
                                      "types.plist");
    ASSERT_EQ(v.type(), Value::Type::Map);
    EXPECT_EQ(v["text"].asString(), "later key wins");
    // An empty element is still a string; a null here would look like a missing key.
    EXPECT_EQ(v["empty"].type(), Value::Type::String);
    EXPECT_EQ(v["empty"].asString(), "");
    EXPECT_EQ(v["count"].type(), Value::Type::Integer);
    EXPECT_EQ(v["count"].asInt(), 42);
    EXPECT_EQ(v["negative"].asInt(), -7);
    // This is 2^53 + 1, which a double cannot hold, so any detour through floating point would
    // change the last digit.
    EXPECT_EQ(v["big"].asString(), "9007199254740993");
    EXPECT_EQ(v["ratio"].type(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(v["ratio"].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(v["exp"].asDouble(), -1500);
    // The element decides the type, not the digits: 3 written as a real stays a real.
    EXPECT_EQ(v["whole"].type(), Value::Type::Real);
    EXPECT_EQ(v["yes"].type(), Value::Type::Bool);
    EXPECT_TRUE(v["yes"].asBool());
    EXPECT_FALSE(v["no"].asBool(true));
    EXPECT_EQ(v["when"].asString(), "2026-12-20T08:00:00Z");
    // Data stays as its base64 text with the whitespace taken out; it is not decoded to bytes.
    EXPECT_EQ(v["blob"].asString(), "AAECAwQ=");
    const auto& list = v["list"].asVector();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asString(), "two");
    EXPECT_EQ(list[2].type(), Value::Type::Vector);
    EXPECT_EQ(list[3].type(), Value::Type::Map);
    EXPECT_EQ(v["nested"]["frame"].asString(), "{{2,2},{70,70}}");

    // A string keeps its spaces and a CDATA part.
    Value s = PlistReader::parsePlist(doc("<string>  a <![CDATA[<b>]]> c </string>"), "s.plist");
    EXPECT_EQ(s.asString(), "  a <b> c ");
}

TEST(Plist, BadDocumentsGiveNullAndNameTheFileAndTheFault) {
    struct Case {
        const char* label;
        std::string xml;
        const char* expected; // part of the message
    };
    // The truncated case keeps 90 characters: 61 of header and 29 of body, which ends just after
    // the inner <dict>, between two tags. The wrong root goes without doc(), since the wrapper
    // would supply the right one.
    const Case cases[] = {
        {"empty", "", "empty"},
        {"blank", " \n\t ", "empty"},
        {"truncated", doc("<dict><key>frames</key><dict><key>a</key><string>x").substr(0, 90),
         "malformed XML"},
        {"malformed", doc("<dict><key>a</key><string>x</dict>"), "malformed XML"},
        {"not xml", "\x89PNG\r\n\x1a\n binary", "malformed XML"},
        {"wrong root", "<dict><key>a</key><string>x</string></dict>", "not <plist>"},
        {"no value", doc(""), "holds no value"},
        {"key without value", doc("<dict><key>a</key></dict>"), "no value"},
        {"two keys", doc("<dict><key>a</key><key>b</key><string/></dict>"), "another <key>"},
        {"value without key", doc("<dict><string>x</string></dict>"), "expected <key>"},
        {"bad integer", doc("<array><integer>12x</integer></array>"), "not an integer"},
        {"empty integer", doc("<integer/>"), "not an integer"},
        {"huge integer", doc("<integer>99999999999999999999999</integer>"), "not an integer"},
        {"bad real", doc("<real>one</real>"), "not a number"},
        {"unknown element", doc("<dict><key>a</key><colour>red</colour></dict>"), "<colour>"},
        {"too deep", doc(deepArrays()), "too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture for each case, so the count of 1 below cannot include messages from the
        // case before.
        LogCapture log;
        std::string error;
        Value v = PlistReader::parsePlist(c.xml, "bad/sheet.plist", &error);
        EXPECT_TRUE(v.isNull());
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(log.count({"bad/sheet.plist", c.expected}), 1);
    }
}

TEST(Plist, ErrorNamesTheLine) {
    std::string error;
    PlistReader::parsePlist(doc("<dict>\n<key>a</key>\n<integer>x</integer>\n</dict>"), "l.plist",
                            &error);
    // Two header lines, then <dict> on 3, the key on 4 and the bad integer on 5.
    EXPECT_NE(error.find("line 5"), std::string::npos) << error;
}

TEST(Plist, ReadsThroughFileUtilsAndReportsAMissingFile) {
    testsupport::ScratchDir dir;
    dir.useAsResourceRoot();
    dir.write("sheet.plist", doc("<dict><key>a</key><integer>1</integer></dict>"));
    EXPECT_EQ(PlistReader::readPlist("sheet.plist")["a"].asInt(), 1);
    // Capturing starts after the good read, so the one message counted belongs to the missing
    // file.
    LogCapture log;
    EXPECT_TRUE(PlistReader::readPlist("nosuch.plist").isNull());
    EXPECT_EQ(log.count({"plist nosuch.plist", "not found"}), 1);
}

TEST(Plist, WriterOutputReadsBackTheSame) {
    sugar::ValueMap m;
    m["name"] = "gum <drop> & \"fizz\"";
    m["count"] = int64_t(-9007199254740993);
    // 0.1 has no exact binary form, so the writer must give enough digits for the very same double
    // to come back; the check below compares exactly.
    m["ratio"] = 0.1;
    m["on"] = true;
    m["off"] = false;
    m["list"] = sugar::ValueVector{Value(1), Value("x"), Value(sugar::ValueMap{})};
    m["unicode"] = "糖果";
    m["line\rbreaks"] = "a\r\nb\rc\n"; // a raw carriage return would read back as a line feed
    // Strings of nothing but whitespace are easily lost, as an XML reader may drop blank text
    // between tags.
    m["spaces"] = "   ";
    m["blank lines"] = "\n\t\n";
    Value original(m);
    std::string xml = PlistReader::writePlist(original);
    std::string error;
    Value back = PlistReader::parsePlist(xml, "written", &error);
    ASSERT_EQ(error, "");
    // Comparing the two texts also covers the entries not checked one by one below, such as the
    // booleans and the list.
    EXPECT_EQ(PlistReader::writePlist(back), xml);
    EXPECT_EQ(back["name"].asString(), m["name"].asString());
    EXPECT_EQ(back["count"].asString(), "-9007199254740993");
    EXPECT_EQ(back["ratio"].asDouble(), 0.1);
    EXPECT_EQ(back["unicode"].asString(), "糖果");
    EXPECT_EQ(back["line\rbreaks"].asString(), "a\r\nb\rc\n");
    EXPECT_EQ(back["spaces"].asString(), "   ");
    EXPECT_EQ(back["blank lines"].asString(), "\n\t\n");
}

} // namespace
