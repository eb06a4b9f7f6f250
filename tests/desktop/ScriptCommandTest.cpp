/*
 * Feeds single script lines to parseScriptLine and tells three outcomes apart: a command, an error
 * text, or neither for a line to be skipped. The line number passed in comes back in the command
 * or inside the error text, so a failure later in a run can still be traced to its script line.
 * Nothing is executed and no state is shared, so the tests can run in any order.
 */
#include "desktop/ScriptCommand.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptCommand, ParsesEveryCommand) {
    struct Case {
        const char* line;
        Kind kind;
        // Waits are stored as frames at 60 a second, so "wait 1.5" gives 90; kinds without a
        // duration leave this 0.
        long frames;
        float x, y;
        const char* text;
    };
    // Text keeps its inner blanks, as in "out dir/menu.png", while blanks around the numbers of
    // "down" are ignored. A bare "text" is valid and gives an empty string.
    const Case cases[] = {
        {"wait 1.5", Kind::Wait, 90, 0, 0, ""},
        {"wait 0", Kind::Wait, 0, 0, 0, ""},
        {"frames 12", Kind::Frames, 12, 0, 0, ""},
        {"tap 160 240", Kind::Tap, 0, 160, 240, ""},
        {"  down 1.5 -2  ", Kind::Down, 0, 1.5f, -2, ""},
        {"move 3 4", Kind::Move, 0, 3, 4, ""},
        {"hover 7 8.5", Kind::Hover, 0, 7, 8.5f, ""},
        {"up 5 6", Kind::Up, 0, 5, 6, ""},
        {"tap-node menu/#0", Kind::TapNode, 0, 0, 0, "menu/#0"},
        {"key back", Kind::KeyBack, 0, 0, 0, ""},
        {"text hello world", Kind::Text, 0, 0, 0, "hello world"},
        {"text", Kind::Text, 0, 0, 0, ""},
        {"idle", Kind::Idle, 0, 0, 0, ""},
        {"background", Kind::Background, 0, 0, 0, ""},
        {"foreground", Kind::Foreground, 0, 0, 0, ""},
        {"screenshot out dir/menu.png", Kind::Screenshot, 0, 0, 0, "out dir/menu.png"},
        {"dump -", Kind::Dump, 0, 0, 0, "-"},
        {"quit", Kind::Quit, 0, 0, 0, ""},
        {"host onShared", Kind::Host, 0, 0, 0, "onShared"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptParse p = parseScriptLine(c.line, 7);
        // These two assertions end the test before an empty command is dereferenced below.
        ASSERT_TRUE(p.error.empty()) << p.error;
        ASSERT_TRUE(p.command);
        EXPECT_EQ(p.command->kind, c.kind);
        EXPECT_EQ(p.command->line, 7);
        EXPECT_EQ(p.command->frames, c.frames);
        EXPECT_FLOAT_EQ(p.command->x, c.x);
        EXPECT_FLOAT_EQ(p.command->y, c.y);
        EXPECT_EQ(p.command->text, c.text);
    }
}

TEST(ScriptCommand, ArgumentsOfRewardsHostAndClock) {
    ScriptParse r = parseScriptLine("rewards 1 20 2 30", 1);
    ASSERT_TRUE(r.command);
    ASSERT_EQ(r.command->rewards.size(), 2u);
    EXPECT_EQ(r.command->rewards[0], (std::pair<std::string, unsigned>{"1", 20}));
    EXPECT_EQ(r.command->rewards[1], (std::pair<std::string, unsigned>{"2", 30}));

    // The first word after "host" goes to text; the rest of the line, with its blanks and quotes,
    // goes to json unchanged.
    ScriptParse h = parseScriptLine("host onShared {\"code\": \"200\", \"x\": 1}", 1);
    ASSERT_TRUE(h.command);
    EXPECT_EQ(h.command->text, "onShared");
    EXPECT_EQ(h.command->json, "{\"code\": \"200\", \"x\": 1}");

    ScriptParse c = parseScriptLine("clock 1700000000", 1);
    ASSERT_TRUE(c.command);
    EXPECT_EQ(c.command->value, 1700000000);
}

TEST(ScriptCommand, BlankAndCommentLinesAreSkipped) {
    // A lone "\r" is what an empty line with CRLF ending leaves once split at "\n".
    for (const char* line : {"", "   ", "# a comment", "   # indented comment", "\r"}) {
        ScriptParse p = parseScriptLine(line, 3);
        EXPECT_FALSE(p.command) << line;
        EXPECT_TRUE(p.error.empty()) << line;
    }
}

TEST(ScriptCommand, BadLinesNameTheLine) {
    // Well-formed numbers can fail too: "wait 1e9" would be 60000000000 frames, beyond 32 bits,
    // and "nan" is something the standard float parsers accept.
    const char* bad[] = {
        "jump 3",        "wait",
        "wait -1",       "wait soon",
        "wait 1e9",      "frames 1.5",
        "frames -2",     "frames",
        "tap 1",         "tap 1 2 3",
        "tap x 2",       "tap nan 2",
        "tap-node",      "key menu",
        "key",           "idle now",
        "quit 1",        "screenshot",
        "dump",          "rewards 1",
        "rewards 1 -20", "rewards 1 two",
        "host",          "clock",
        "clock -5",      "frames 99999999999",
    };
    for (const char* line : bad) {
        ScriptParse p = parseScriptLine(line, 42);
        EXPECT_FALSE(p.command) << line;
        // Only the prefix is checked here, so the wording after it may differ for each mistake.
        EXPECT_NE(p.error.find("script line 42: "), std::string::npos) << line << ": " << p.error;
    }
}

} // namespace
} // namespace desktop
