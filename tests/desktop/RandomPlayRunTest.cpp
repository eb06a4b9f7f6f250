// A restless player: a seeded random hand taps whatever the screen shows (buttons, menu items,
// candies) or anywhere at all, drags, presses the desktop's keys, hovers, and sends the game to
// the background and back, with waits of one frame to a few seconds between, on both screen
// shapes and in both languages, from a fresh game and from a store that has reached a later
// adventure level with coins and powerups to spend. Taps land while boards settle, dialogs
// open over dialogs, Back comes at any moment.
//
// Whatever it does, the program keeps running (Back on the main menu may end it: then it is
// started again on the same data folder), coins never go below zero and fall only by what a
// purchase reported to the analytics in the same step, and lives stay between 0 and 5. Under
// the sanitizer build a memory fault ends the run, which shows here as a program that died.
#include "engine/platform/UserDefault.h"
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

struct Touchable {
    double x, y;
};

// The centres of the shown nodes a player could mean to touch.
void touchables(const json_t* node, std::vector<Touchable>& out) {
    if (!node) return;
    const std::string kind = text(node, "kind");
    if (json_is_true(json_object_get(node, "visible")) && number(node, "opacity") > 0 &&
        number(node, "w") > 0 && number(node, "h") > 0 &&
        (kind == "ControlButton" || kind == "ImageMenuItem" || kind == "Candy"))
        out.push_back({number(node, "left") + number(node, "w") / 2,
                       number(node, "bottom") + number(node, "h") / 2});
    size_t i;
    const json_t* child;
    json_array_foreach(json_object_get(node, "children"), i, child) touchables(child, out);
}

bool onMainMenu(const json_t* scene) {
    size_t i;
    const json_t* child;
    int screens = 0;
    bool menu = false;
    json_array_foreach(json_object_get(scene, "children"), i, child) {
        const std::string c = text(child, "class");
        if (c.empty()) continue;
        ++screens;
        menu = menu || c == "MainScene";
    }
    return menu && screens == 1;
}

// The coins the store holds; a fresh game has its 10 before anything is written.
long long coinsIn(const json_t* settings) {
    return json_object_get(settings, "prop") ? integer(settings, "prop") : 10;
}

// What the analytics say was paid in coins, from call `from` on.
long long coinsPaid(const json_t* dump, size_t from) {
    long long paid = 0;
    const json_t* calls = json_object_get(dump, "analytics");
    for (size_t i = from; i < json_array_size(calls); ++i) {
        const json_t* call = json_array_get(calls, i);
        if (text(call, "call") != "onItemPurchase") continue;
        const json_t* cost = json_array_get(json_object_get(call, "args"), 2);
        if (json_is_string(cost)) paid += std::stoll(json_string_value(cost));
    }
    return paid;
}

// One step of the hand: what to do, then how long to let the game run.
std::string nextMove(std::mt19937& rng, const json_t* scene) {
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(rng);
    };
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    auto point = [](double x, double y) { return std::to_string(x) + " " + std::to_string(y); };
    std::vector<Touchable> targets;
    touchables(scene, targets);
    const double height = number(scene, "h") > 0 ? number(scene, "h") : 480;
    std::string move;
    const double r = uniform(0, 1);
    if (r < 0.6 && !targets.empty()) {
        const Touchable t = targets[pick(targets.size())];
        move = "tap " + point(t.x, t.y) + "\n";
    } else if (r < 0.72) {
        move = "tap " + point(uniform(0, 320), uniform(0, height)) + "\n";
    } else if (r < 0.84) {
        std::vector<std::string> keys = {"enter", "space", "tab",    "left",     "right",
                                         "up",    "down",  "pageup", "pagedown", "h"};
        // Back on the main menu ends the game: now and then, not at every turn.
        if (!onMainMenu(scene) || uniform(0, 1) < 0.1) keys.insert(keys.end(), {"back", "escape"});
        move = "key " + keys[pick(keys.size())] + "\n";
    } else if (r < 0.87) {
        const char* away[] = {"1", "60", "3600"};
        move = std::string("background\nwait ") + away[pick(3)] + "\nforeground\n";
    } else if (r < 0.92 && !targets.empty()) {
        const Touchable t = targets[pick(targets.size())];
        move = "down " + point(t.x, t.y) + "\nframes 2\nmove " +
               point(t.x + uniform(-60, 60), t.y + uniform(-60, 60)) + "\nframes 2\nup " +
               point(t.x, t.y) + "\n";
    } else {
        move = "hover " + point(uniform(0, 320), uniform(0, height)) + "\n";
    }
    const char* waits[] = {"frames 1", "frames 2", "frames 5", "wait 0.3", "wait 1", "wait 3"};
    return move + waits[pick(6)] + "\n";
}

struct Hand {
    unsigned seed;
    const char* lang;
    const char* size;
    int maxLevel; // 0: a fresh game
    int coins;
};

} // namespace

TEST(RandomPlayRun, NoRunOfRandomTapsKeysAndAbsencesBreaksTheGameOrItsCoins) {
    const Hand hands[] = {
        {11, "en", "640x960", 0, 0},
        {12, "zh", "640x1136", 0, 0},
        {13, "en", "320x480", 40, 500},
        {14, "zh", "640x960", 125, 60},
    };
    constexpr int kSteps = 500;
    for (const Hand& h : hands) {
        SCOPED_TRACE("seed " + std::to_string(h.seed));
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() /
            ("wundo-random-play-" + std::to_string(getpid()) + "-" + std::to_string(h.seed));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        if (h.maxLevel > 0) {
            sugar::UserDefault store;
            ASSERT_TRUE(store.open((data / "settings.db").string()));
            store.setIntegerForKey("ml", h.maxLevel);
            store.setIntegerForKey("level", h.maxLevel);
            store.setIntegerForKey("prop", h.coins);
            store.close();
        }
        const std::vector<std::string> options = {
            "--seed",    std::to_string(h.seed), "--lang", h.lang, "--size", h.size, "--clock",
            "1800000000"};
        std::mt19937 rng(h.seed);
        auto game = std::make_unique<WundoDriver>(data.string(), options);
        game->send("wait 1\n");
        JsonRef before{game->dump()};
        ASSERT_TRUE(before.json);
        std::string script; // what the hand did since the program last started, for the message
        int starts = 1;
        for (int step = 0; step < kSteps && !HasFailure(); ++step) {
            const json_t* scene = json_object_get(before.json, "scene");
            const std::string move = nextMove(rng, scene);
            script += move;
            game->send(move);
            JsonRef after{game->dump()};
            if (!after.json) {
                // The game ended itself (Back on the main menu): a clean exit, then play on.
                ASSERT_EQ(game->quit(), 0) << "the program died after:\n" << script;
                ASSERT_LT(++starts, 40) << "the hand ends the game far too often";
                game = std::make_unique<WundoDriver>(data.string(), options);
                game->send("wait 1\n");
                JsonRef restarted{game->dump()};
                ASSERT_TRUE(restarted.json) << "the program does not start again";
                std::swap(before.json, restarted.json);
                script.clear();
                continue;
            }
            const json_t* was = json_object_get(before.json, "settings");
            const json_t* now = json_object_get(after.json, "settings");
            const long long coins = coinsIn(now);
            const long long spent = coinsIn(was) - coins;
            const long long paid =
                coinsPaid(after.json, json_array_size(json_object_get(before.json, "analytics")));
            EXPECT_GE(coins, 0) << script;
            if (spent > 0) {
                EXPECT_EQ(spent, paid) << "coins fell by what no purchase paid:\n" << script;
            }
            const long long lives = integer(now, "life");
            if (json_object_get(now, "life")) {
                EXPECT_GE(lives, 0) << script;
                EXPECT_LE(lives, 5) << script;
            }
            std::swap(before.json, after.json);
        }
    }
}
