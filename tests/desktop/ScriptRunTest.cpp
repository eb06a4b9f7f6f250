// Whole runs of the desktop program on scripts: what a dump shows, how script errors end a run,
// screenshots, and commands arriving on standard input.
#include "tests/desktop/WundoRun.h"

#include "engine/backend/Image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number under the key, which must be there.
long long requiredInteger(const json_t* object, const char* key) {
    const json_t* v = json_object_get(object, key);
    EXPECT_TRUE(json_is_number(v)) << key;
    return static_cast<long long>(json_number_value(v));
}

TEST(ScriptRun, DumpShowsTheSceneTheStoresAndTheOutsideWorld) {
    WundoRun run = WundoRun::run("# the demo scene, settled\n"
                                 "frames 30\n"
                                 "rewards 1 20 2 30\n"
                                 "frames 1\n"
                                 "dump first.json\n"
                                 "background\n"
                                 "frames 10\n"
                                 "foreground\n"
                                 "frames 1\n"
                                 "dump second.json\n",
                                 {"--demo", "--size", "640x1136", "--seed", "7"});
    ASSERT_EQ(run.status, 0) << run.err;
    JsonRef first{run.dump("first.json")};
    ASSERT_TRUE(first.json);

    EXPECT_EQ(requiredInteger(first.json, "frame"), 31);
    const json_t* scene = json_object_get(first.json, "scene");
    ASSERT_TRUE(json_is_object(scene));
    EXPECT_STREQ(json_string_value(json_object_get(scene, "kind")), "Scene");
    EXPECT_STREQ(json_string_value(json_object_get(scene, "class")), "EngineDemoScene");
    // 640 x 1136 pixels show the full 320-point width and 568 points of height.
    EXPECT_EQ(requiredInteger(scene, "w"), 320);
    EXPECT_EQ(requiredInteger(scene, "h"), 568);

    const json_t* backdrop = findNode(scene, "name", "backdrop");
    ASSERT_TRUE(backdrop);
    EXPECT_STREQ(json_string_value(json_object_get(backdrop, "kind")), "LayerColor");

    const json_t* gem = findNode(scene, "frame", "syms/2.png");
    ASSERT_TRUE(gem);
    EXPECT_STREQ(json_string_value(json_object_get(gem, "kind")), "Sprite");
    EXPECT_EQ(requiredInteger(gem, "tag"), 2);
    EXPECT_TRUE(json_is_true(json_object_get(gem, "visible")));
    EXPECT_EQ(requiredInteger(gem, "opacity"), 255);
    EXPECT_TRUE(json_is_array(json_object_get(gem, "children")));
    // The third of five gems stands at the middle of the width; its box is around its anchor.
    EXPECT_NEAR(json_number_value(json_object_get(gem, "x")), 160, 0.01);
    const double left = json_number_value(json_object_get(gem, "left"));
    const double w = json_number_value(json_object_get(gem, "w"));
    EXPECT_GT(w, 0);
    EXPECT_LT(left, 160);
    EXPECT_GT(left + w, 160);

    // The community reward of type "1" is coins; the other type is not.
    const json_t* settings = json_object_get(first.json, "settings");
    EXPECT_EQ(requiredInteger(settings, "prop"), 10 + 20);
    const json_t* music = json_object_get(first.json, "music");
    EXPECT_TRUE(json_is_string(json_object_get(music, "track")));
    EXPECT_TRUE(json_is_string(json_object_get(music, "state")));
    EXPECT_TRUE(json_is_array(json_object_get(first.json, "effects")));
    EXPECT_TRUE(json_is_array(json_object_get(first.json, "hostMessages")));
    EXPECT_TRUE(json_is_array(json_object_get(first.json, "analytics")));

    // The frame loop stands still in the background.
    JsonRef second{run.dump("second.json")};
    ASSERT_TRUE(second.json);
    EXPECT_EQ(requiredInteger(second.json, "frame"), 32);
    EXPECT_TRUE(json_is_false(json_object_get(second.json, "background")));
}

TEST(ScriptRun, AScriptErrorNamesItsLineAndStopsTheRun) {
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"frames 1\nfly away\ndump after.json\n", "script line 2: unknown command 'fly'"},
        {"tap 12\ndump after.json\n", "script line 1: 'tap' needs two numbers"},
        {"\n# comment\nframes 1\ntap-node nothing/#3\ndump after.json\n",
         "script line 4: no node 'nothing'"},
        {"frames 1\nscreenshot /nonexistent-folder/shot.png\ndump after.json\n",
         "script line 2: cannot save the screenshot"},
        {"frames -2\ndump after.json\n", "script line 1:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        WundoRun run = WundoRun::run(c.script);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(run.folder + "/after.json"));
    }
}

TEST(ScriptRun, TapNodeFindsNodesByNameAndTag) {
    WundoRun run = WundoRun::run(
        "frames 1\ntap-node #4\ntap-node gem\ntap-node backdrop\nquit\nfly away\n", {"--demo"});
    EXPECT_EQ(run.status, 0) << run.err; // quit ends the run before the bad line
}

TEST(ScriptRun, ScreenshotHasTheWindowSizeAndShowsTheScene) {
    WundoRun run =
        WundoRun::run("frames 2\nscreenshot shot.png\n", {"--demo", "--size", "320x480"});
    ASSERT_EQ(run.status, 0) << run.err;
    sugar::Image image;
    ASSERT_TRUE(image.load(run.folder + "/shot.png"));
    EXPECT_EQ(image.width(), 320);
    EXPECT_EQ(image.height(), 480);
    // A corner shows the backdrop, not black.
    const sugar::Color4B corner = image.pixel(2, 2);
    EXPECT_GT(corner.r, 200);
    EXPECT_GT(corner.g, 150);
}

TEST(ScriptRun, CommandsFromStandardInputAndDumpsToStandardOutput) {
    WundoRun run = WundoRun::run("frames 3\nidle\ndump -\n", {}, WundoRun::Mode::Stdin);
    ASSERT_EQ(run.status, 0) << run.err;
    json_error_t error;
    JsonRef dump{json_loads(run.out.c_str(), 0, &error)};
    ASSERT_TRUE(dump.json) << error.text << "\n" << run.out;
    EXPECT_EQ(requiredInteger(dump.json, "frame"), 4); // idle ends with one frame
}

TEST(ScriptRun, WithoutADisplayTheProgramPointsAtHeadless) {
    WundoRun run = WundoRun::run("frames 1\n", {}, WundoRun::Mode::NoDisplay);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

// A driver program talks to the game in turns: it reads a dump before it sends the next command.
TEST(ScriptRun, ADriverGetsEachDumpBeforeItSendsMore) {
    const std::string data =
        std::filesystem::temp_directory_path() / ("wundo-driver-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    WundoDriver game(data, {"--demo"});
    ASSERT_TRUE(game.running());
    game.send("frames 5\n");
    JsonRef first{game.dump()};
    ASSERT_TRUE(first.json);
    EXPECT_EQ(requiredInteger(first.json, "frame"), 5);
    game.send("frames 7\n");
    JsonRef second{game.dump()};
    ASSERT_TRUE(second.json);
    EXPECT_EQ(requiredInteger(second.json, "frame"), 12);
    EXPECT_EQ(game.quit(), 0);
    std::filesystem::remove_all(data);
}

// The same script with the same seed and clock plays the same, dump and picture alike (the tap
// goes to the main menu's Classic button).
TEST(ScriptRun, ASeededRunPlaysTheSameEveryTime) {
    const std::string script = "wait 1.5\ntap 160 190\nwait 2\ndump state.json\n"
                               "screenshot shot.png\n";
    const std::vector<std::string> options = {"--seed",     "11",     "--clock",
                                              "1700000000", "--lang", "en"};
    WundoRun first = WundoRun::run(script, options);
    WundoRun second = WundoRun::run(script, options);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_FALSE(first.file("state.json").empty());
    EXPECT_EQ(first.file("state.json"), second.file("state.json"));
    EXPECT_EQ(first.file("shot.png"), second.file("shot.png"));
}

// The wall clock moves 1/60 s a frame, and on through waits in the background, where no
// frame runs.
TEST(ScriptRun, TheClockMovesWithWaitsEvenInTheBackground) {
    WundoRun run = WundoRun::run("wait 1\nbackground\nwait 3600\nforeground\ndump a.json\n"
                                 "clock 1800000000\nframes 30\ndump b.json\n",
                                 {"--demo", "--clock", "1700000000"});
    ASSERT_EQ(run.status, 0) << run.err;
    JsonRef a{run.dump("a.json")};
    JsonRef b{run.dump("b.json")};
    ASSERT_TRUE(a.json && b.json);
    EXPECT_EQ(requiredInteger(a.json, "clock"), 1700000000 + 1 + 3600);
    EXPECT_EQ(requiredInteger(a.json, "frame"), 60);
    EXPECT_EQ(requiredInteger(b.json, "clock"),
              1800000000); // half a second later, still that second
}

// Back on the main menu ends the game, and with it the run: what the script says after that is
// not read.
TEST(ScriptRun, BackOnTheMainMenuEndsTheRun) {
    WundoRun run = WundoRun::run("frames 5\nkey back\nframes 1\nfly away\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ended itself at line 2"), std::string::npos) << run.err;
}

} // namespace
