/*
 * Checks how command-line words become the desktop game's options. Each test hands parseOptions a
 * list of words and reads the result, where an empty error text means the words were accepted. A
 * long valid command line, the defaults and a table of refused inputs are covered in turn. The
 * defaults depend on environment variables, so that test sets them for the whole process.
 */
#include "desktop/DesktopOptions.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

TEST(DesktopOptions, ReadsEveryOption) {
    // Values come both as a separate word and joined by "=", as in --lang=zh. A lone "-" is a
    // value for --script, not another option.
    const std::vector<std::string> args = {"--headless",  "--script",
                                           "-",           "--data-dir",
                                           "/tmp/d",      "--lang=zh",
                                           "--seed",      "42",
                                           "--size",      "320x480",
                                           "--config",    "c.json",
                                           "--service",   "http://127.0.0.1:8080/",
                                           "--community", "--demo",
                                           "--rewards",   "1:20,7:3",
                                           "--resources", "/r",
                                           "--clock",     "1700000000"};
    OptionsParse p = parseOptions(args);
    // Comparing with the empty text, rather than only testing for it, prints the parser's own
    // message on failure.
    ASSERT_EQ(p.error, "");
    const DesktopOptions& o = p.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.lang, "zh");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.width, 320);
    EXPECT_EQ(o.height, 480);
    EXPECT_EQ(o.config, "c.json");
    EXPECT_EQ(o.service, "http://127.0.0.1:8080/");
    EXPECT_TRUE(o.community);
    EXPECT_TRUE(o.demo);
    // Commas separate the rewards and a colon splits each one; the name stays text while the
    // amount becomes a number, in the order given.
    EXPECT_EQ(o.rewards, (std::vector<std::pair<std::string, unsigned>>{{"1", 20}, {"7", 3}}));
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.clock, 1700000000);
}

TEST(DesktopOptions, DefaultsFollowTheDataHome) {
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    OptionsParse p = parseOptions({});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.dataDir, "/tmp/xdg/wundo");
    EXPECT_EQ(p.options.width, 640);
    EXPECT_EQ(p.options.height, 960);
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.seed);
    EXPECT_FALSE(p.options.quitAfterFirstFrame);
    EXPECT_TRUE(parseOptions({"--quit-after-first-frame"}).options.quitAfterFirstFrame);
    // The home folder is used only once the data home is out of the way.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(defaultDataDir(), "/home/player/.local/share/wundo");
}

TEST(DesktopOptions, RefusesBadInput) {
    // Each row is a whole command line: "--script" lacks its value, "--headless=yes" gives one to
    // a plain switch, and "1:2," has an empty reward after its comma. The last row joins two
    // options that exclude each other.
    const std::vector<std::vector<std::string>> bad = {
        {"--lang", "fr"},
        {"--size", "640"},
        {"--size", "0x0"},
        {"--size", "axb"},
        {"--seed", "-1"},
        {"--clock", "soon"},
        {"--script"},
        {"--fly"},
        {"--headless=yes"},
        {"--data-dir", ""},
        {"--rewards", "1"},
        {"--rewards", "1:x"},
        {"--rewards", ":5"},
        {"--rewards", "1:2,"},
        {"--rewards", "1:-3"},
        {"--quit-after-first-frame=1"},
        {"--quit-after-first-frame", "--script", "s"},
    };
    for (const auto& args : bad) {
        OptionsParse p = parseOptions(args);
        EXPECT_NE(p.error, "") << args[0];
    }
}

} // namespace
} // namespace desktop
