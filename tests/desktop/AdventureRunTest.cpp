// The adventure screens through the desktop program: from the main menu's adventure item to
// the level map, and a tap on a level to its detail dialog, as the dumps show them.
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether the dump recorded the analytics event with the parameter (empty key: any).
bool logged(const json_t* dump, const std::string& event, const std::string& key = "",
            const std::string& value = "") {
    // A dump without this array gives null, which jansson counts as length 0, so the loop is
    // skipped and the answer is false.
    const json_t* calls = json_object_get(dump, "analytics");
    size_t i;
    const json_t* call;
    json_array_foreach(calls, i, call) {
        if (text(call, "call") != "logEvent") continue;
        if (json_string_value(json_array_get(json_object_get(call, "args"), 0)) != event) continue;
        // A value that differs does not end the search: a later call of the same event may still
        // match.
        if (key.empty() || text(json_object_get(call, "params"), key.c_str()) == value) return true;
    }
    return false;
}

// Each language gets a run of its own, with one dump taken on the map and one after the level tap.
// The exit status is checked before the dumps are read, so a crash is reported with the program's
// error output rather than as a missing file.
TEST(AdventureRun, TheMenuOpensTheMapAndALevelTapOpensItsDetail) {
    struct Case {
        const char* lang;
        const char* title;
    };
    // The dialog's title is the one expectation that changes with the language; everything else
    // must be equal in both runs.
    for (const Case c : {Case{"en", "Level 1"}, Case{"zh", "第1关"}}) {
        WundoRun run = WundoRun::run("wait 1\n"
                                     "tap-node menu/#4\n"
                                     "wait 1\n"
                                     "dump map.json\n"
                                     "tap-node levels/#0\n"
                                     "wait 0.5\n"
                                     "dump detail.json\n",
                                     {"--lang", c.lang, "--seed", "3"});
        ASSERT_EQ(run.status, 0) << run.err;

        JsonRef map{run.dump("map.json")};
        ASSERT_TRUE(map.json);
        const json_t* layer =
            findNode(json_object_get(map.json, "scene"), "class", "passmode::LevelLayer");
        ASSERT_TRUE(layer) << c.lang;
        // The script plays no level before this dump, so these are starting values: first of 14
        // pages, no stars, 10 coins, 5 lives and no countdown.
        EXPECT_EQ(integer(layer, "page"), 0);
        EXPECT_EQ(integer(layer, "pages"), 14);
        EXPECT_EQ(integer(layer, "stars"), 0);
        EXPECT_EQ(text(findNode(layer, "name", "lbCoins"), "text"), "10");
        EXPECT_EQ(text(findNode(layer, "name", "lbLeftLife"), "text"), "5");
        EXPECT_EQ(text(findNode(layer, "name", "lbLeftTime"), "text"), "00:00");
        // Level 1 is open and lit, level 2 is locked.
        EXPECT_TRUE(findNode(layer, "frame", "level_current_light.png"));
        EXPECT_TRUE(findNode(layer, "frame", "level/level_disable.png"));
        EXPECT_TRUE(logged(map.json, "startModeAdventure"));
        EXPECT_EQ(text(json_object_get(map.json, "music"), "track"), "sounds/bg1.mp3");
        // Only the first message to the host is checked; later ones may be anything.
        const json_t* sent = json_array_get(json_object_get(map.json, "hostMessages"), 0);
        EXPECT_EQ(text(sent, "calling_method_name"), "startAd");

        JsonRef detail{run.dump("detail.json")};
        ASSERT_TRUE(detail.json);
        const json_t* dialog =
            findNode(json_object_get(detail.json, "scene"), "class", "passmode::LevelDetailLayer");
        ASSERT_TRUE(dialog) << c.lang;
        EXPECT_EQ(integer(dialog, "level"), 1);
        EXPECT_EQ(text(findNode(dialog, "name", "lbTitle"), "text"), c.title);
        // Nodes count from 0 and levels from 1, so the tap on levels/#0 must be reported as level
        // 1 by the dialog, the event and the settings alike.
        EXPECT_TRUE(logged(detail.json, "level_click_item", "__ct__", "1"));
        EXPECT_EQ(integer(json_object_get(detail.json, "settings"), "level"), 1);
    }
}

// The shop's and the settings' buttons each buy or switch something: an Enter aimed at no
// button there only shows the focus on the first one; the next Enter presses it.
TEST(AdventureRun, AnEnterWithNothingFocusedBuysAndSwitchesNothingOnTheShopOrTheSettings) {
    struct Case {
        const char* name;
        const char* open; // the map's button that opens the dialog
        const char* dialog;
    };
    // Both dialogs are opened from the map by a tap at a fixed point, which leaves no button of
    // the dialog chosen by the script itself.
    for (const Case c :
         {Case{"shop", "tap 88 40", "ShopLayer"}, Case{"settings", "tap 34 40", "PauseLayer"}}) {
        // Three dumps stand around the two Enters: before the first, between them and after the
        // second. Comparing neighbours shows what each key press did.
        WundoRun run = WundoRun::run(std::string("wait 1\n"
                                                 "tap-node menu/#4\n"
                                                 "wait 1\n") +
                                         c.open +
                                         "\nwait 0.5\n"
                                         "dump opened.json\n"
                                         "key enter\n"
                                         "wait 0.5\n"
                                         "dump first.json\n"
                                         "key enter\n"
                                         "wait 0.5\n"
                                         "dump second.json\n",
                                     {"--seed", "3"});
        ASSERT_EQ(run.status, 0) << run.err;
        JsonRef opened{run.dump("opened.json")}, first{run.dump("first.json")},
            second{run.dump("second.json")};
        ASSERT_TRUE(opened.json && first.json && second.json);
        ASSERT_TRUE(findNode(json_object_get(opened.json, "scene"), "class", c.dialog)) << c.name;
        // jansson treats a missing object as unequal to anything, even to another missing one, so
        // dumps without settings fail here instead of passing unnoticed.
        EXPECT_TRUE(json_equal(json_object_get(opened.json, "settings"),
                               json_object_get(first.json, "settings")))
            << c.name << ": the first Enter changed a setting";
        // An Enter that closed the dialog would leave the settings equal and slip past the
        // comparison above, so the dialog must still be there.
        EXPECT_TRUE(findNode(json_object_get(first.json, "scene"), "class", c.dialog)) << c.name;
        // This proves that Enter works at all: a program that ignored the key would pass the
        // earlier checks. Which setting changes is left open.
        EXPECT_FALSE(json_equal(json_object_get(first.json, "settings"),
                                json_object_get(second.json, "settings")))
            << c.name << ": the second Enter pressed the focused button";
    }
}

} // namespace
