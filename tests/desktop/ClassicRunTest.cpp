// The classic mode played through the desktop program: a driver reads the board from each dump
// and taps the largest group, from the main menu's classic item to the end of a stage; and the
// program killed at random moments of a game loses no coins, no best score and no board.
#include "Classes/ClassicBoard.h"
#include "Classes/ClassicSave.h"
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A gem on the board as the dump shows it: its cell, its colour and where to tap it.
struct ShownGem {
    // The colour is the digit in the sprite's frame name, on the same scale as the cells of a
    // saved board. The point is the sprite's centre.
    int colour;
    double x, y;
};
using ShownBoard = std::map<std::pair<int, int>, ShownGem>;

// Gives null when the screen is not in the scene; shownBoard then returns an empty board, since
// jansson's lookups accept null.
const json_t* classicScreen(const json_t* dump) {
    return findNode(json_object_get(dump, "scene"), "class", "GameScene");
}

// The gems on the classic board: the sprites of the layer inside the board area (the layer
// over the bottom bar, 55 points up).
ShownBoard shownBoard(const json_t* screen) {
    ShownBoard board;
    const json_t* children = json_object_get(screen, "children");
    size_t i;
    const json_t* area;
    json_array_foreach(children, i, area) {
        if (text(area, "kind") != "Layer" || std::abs(number(area, "bottom") - 55) > 0.5 ||
            number(area, "w") < 300)
            continue;
        // The cell size follows from the layer's width, so nothing here depends on a fixed gem
        // size: 320 points over 10 columns would make 32.
        const double cell = number(area, "w") / kBoardWidth;
        size_t j, k;
        const json_t* layer;
        const json_t* gem;
        json_array_foreach(json_object_get(area, "children"), j, layer) {
            if (text(layer, "kind") != "Layer") continue;
            json_array_foreach(json_object_get(layer, "children"), k, gem) {
                const std::string frame = text(gem, "frame");
                if (frame.rfind("syms/", 0) != 0 || !json_is_true(json_object_get(gem, "visible")))
                    continue;
                // Rounding puts a gem that is still moving into the nearest cell. With cells of 32
                // points, a gem 70 points from the left edge is at 2.19 and counts as column 2.
                const int x = static_cast<int>(
                    std::lround((number(gem, "left") - number(area, "left")) / cell));
                const int y = static_cast<int>(
                    std::lround((number(gem, "bottom") - number(area, "bottom")) / cell));
                // The prefix "syms/" is five characters long, so frame[5] is the digit after it.
                // Two gems that round to the same cell leave one entry, the later one.
                board[{x, y}] = {frame[5] - '0', number(gem, "left") + number(gem, "w") / 2,
                                 number(gem, "bottom") + number(gem, "h") / 2};
            }
        }
        // The first layer that fits is taken as the board; its later siblings are not looked at.
        break;
    }
    return board;
}

// The largest group of two or more, or empty.
std::vector<std::pair<int, int>> largestGroup(const ShownBoard& board) {
    // A flood fill from each gem not yet reached. The set is shared by all the starts, so every
    // gem belongs to exactly one group.
    std::set<std::pair<int, int>> seen;
    std::vector<std::pair<int, int>> best;
    for (const auto& [start, gem] : board) {
        if (seen.count(start)) continue;
        std::vector<std::pair<int, int>> group, stack = {start};
        seen.insert(start);
        while (!stack.empty()) {
            auto c = stack.back();
            stack.pop_back();
            group.push_back(c);
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                std::pair<int, int> n{c.first + dx, c.second + dy};
                auto it = board.find(n);
                if (it != board.end() && it->second.colour == gem.colour && !seen.count(n)) {
                    // Marked when pushed, not when popped; otherwise a gem with two neighbours in
                    // the group could be stacked and counted twice.
                    seen.insert(n);
                    stack.push_back(n);
                }
            }
        }
        // The strict comparison keeps the first of equally large groups. The map is ordered by
        // column and then row, so the same board always gives the same choice.
        if (group.size() >= 2 && group.size() > best.size()) best = group;
    }
    return best;
}

std::string tapLine(const ShownGem& gem) {
    return "tap " + std::to_string(gem.x) + " " + std::to_string(gem.y) + "\n";
}

// Every column stands on row 0 with no holes, and the board holds no more than 100 gems.
bool columnsStand(const ShownBoard& board) {
    for (const auto& [cell, gem] : board) {
        if (cell.first < 0 || cell.first >= kBoardWidth || cell.second < 0 ||
            cell.second >= kBoardHeight)
            return false;
        // Looking one cell down is enough: a gem in row 3 needs row 2, whose own turn in the loop
        // needs row 1, and so on to row 0.
        if (cell.second > 0 && !board.count({cell.first, cell.second - 1})) return false;
    }
    return true;
}

bool hasAnalyticsCall(const json_t* dump, const std::string& call, const std::string& arg) {
    size_t i;
    const json_t* entry;
    json_array_foreach(json_object_get(dump, "analytics"), i, entry) {
        if (text(entry, "call") != call) continue;
        const json_t* first = json_array_get(json_object_get(entry, "args"), 0);
        // Calls whose first argument is missing or not a string are passed over, as a null must
        // not reach the comparison.
        if (first && json_string_value(first) && arg == json_string_value(first)) return true;
    }
    return false;
}

// The process id keeps test programs running side by side apart, and the removal clears what an
// earlier process with the same id left. The folder is only named here, not created.
std::string freshFolder(const std::string& name) {
    const std::string folder =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    return folder;
}

const char* kOpenClassic = "wait 1\ntap 160 185\nframes 1\n";

// Plays by looking: each turn dumps the state, finds the largest group and taps it, until the
// settings say that the stage is over. The stage may be passed or failed, and the checks at the
// end follow whichever happened.
TEST(ClassicRun, TheMenuItemOpensAStageThatIsPlayedToItsEnd) {
    const std::string data = freshFolder("wundo-classic-game");
    WundoDriver game(data, {"--seed", "3", "--lang", "en"});
    ASSERT_TRUE(game.running());
    game.send(kOpenClassic);
    game.send("wait 3\n");
    std::vector<std::string> effects;
    // Collects the sounds of every dump taken through it, so one reported early in the stage is
    // still known at the end. The caller must put the returned dump into a JsonRef.
    auto look = [&] {
        json_t* dump = game.dump();
        size_t i;
        const json_t* e;
        json_array_foreach(json_object_get(dump, "effects"), i, e)
            effects.push_back(json_string_value(e));
        return dump;
    };

    JsonRef filled{look()};
    ASSERT_TRUE(filled.json);
    ASSERT_TRUE(classicScreen(filled.json)) << "the classic item opens the classic screen";
    const json_t* settings = json_object_get(filled.json, "settings");
    EXPECT_TRUE(json_is_true(json_object_get(settings, "saved"))) << "a filled board is saved";
    std::vector<int> cells;
    EXPECT_TRUE(parseBoardText(text(settings, "board"), cells));
    EXPECT_EQ(shownBoard(classicScreen(filled.json)).size(), 100u);

    bool ended = false;
    int taps = 0;
    // The limit turns a stage that never ends into a failed assertion instead of a hang. Turns
    // spent waiting count towards it too.
    for (int turn = 0; turn < 300 && !ended; ++turn) {
        JsonRef now{look()};
        ASSERT_TRUE(now.json);
        const json_t* s = json_object_get(now.json, "settings");
        ended = json_is_true(json_object_get(s, "fail")) ||
                number(s, "classic_ml") >= 1; // set as the stage ends, passed or not
        if (ended) break;
        const ShownBoard board = shownBoard(classicScreen(now.json));
        const auto group = largestGroup(board);
        // A board without a group is no proof of the end, which only the settings give, so the
        // loop waits and looks again.
        if (group.empty()) {
            game.send("wait 0.5\n");
            continue;
        }
        // Any gem of the group would do. The wait gives the board time to move before the next
        // dump reads it.
        game.send(tapLine(board.at(group.front())) + "wait 0.6\n");
        ++taps;
    }
    ASSERT_TRUE(ended) << "after " << taps << " taps";
    // The closing checks need what follows the last tap: the finish panel and, after a pass, the
    // next stage filled and saved.
    game.send("wait 10\n");
    JsonRef after{look()};
    ASSERT_TRUE(after.json);
    const json_t* s = json_object_get(after.json, "settings");
    EXPECT_GT(number(s, "highscore"), 0);
    EXPECT_TRUE(hasAnalyticsCall(after.json, "onMissionBegin", "mission000"));
    auto played = [&](const char* name) {
        return std::find(effects.begin(), effects.end(), name) != effects.end();
    };
    EXPECT_TRUE(played("sounds/syms.wav"));
    EXPECT_TRUE(played("sounds/light.wav")) << "the finish panel";
    if (number(s, "classic_ml") >= 1) {
        EXPECT_TRUE(hasAnalyticsCall(after.json, "onMissionCompleted", "mission000"));
        EXPECT_TRUE(played("sounds/Cartoon_Win.wav"));
        EXPECT_EQ(number(s, "stage"), 1) << "the next stage filled and was saved";
        EXPECT_TRUE(json_is_true(json_object_get(s, "saved")));
    } else {
        EXPECT_TRUE(hasAnalyticsCall(after.json, "onMissionFailed", "mission000"));
        EXPECT_TRUE(played("sounds/disappointment.wav"));
        EXPECT_FALSE(json_is_true(json_object_get(s, "saved")));
        const json_t* replay = findNode(classicScreen(after.json), "title", "Continue (5 coins)");
        EXPECT_TRUE(replay && json_is_true(json_object_get(replay, "visible")));
    }
    EXPECT_EQ(game.quit(), 0);
    std::filesystem::remove_all(data);
}

// All rounds share one data folder. Each starts the program on what the killed one left, compares
// that with the last values seen, plays a little and kills it again.
TEST(ClassicRun, KilledAtAnyMomentItComesBackWithCoinsBestScoreAndABoard) {
    const std::string data = freshFolder("wundo-classic-kill");
    // A fixed seed repeats the same waits and taps, though the exact moment of a kill still
    // depends on how fast the machine runs.
    std::mt19937 random(20261223);
    // Negative means nothing seen yet, so the first round has nothing to compare with.
    double coins = -1, best = -1;
    int resumed = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WundoDriver game(data, {"--seed", std::to_string(round)});
        ASSERT_TRUE(game.running());
        game.send("wait 1\n");
        JsonRef menu{game.dump()};
        ASSERT_TRUE(menu.json);
        const json_t* settings = json_object_get(menu.json, "settings");
        const double nowCoins = number(settings, "prop"), nowBest = number(settings, "highscore");
        if (coins >= 0) {
            // Taps still running when the program was killed may have filled the bowl once.
            EXPECT_GE(nowCoins, coins);
            EXPECT_LE(nowCoins, coins + 1);
            EXPECT_GE(nowBest, best);
        }
        // Read while the menu is showing, before the tap below opens the game and play can replace
        // the stored board.
        const std::string boardText = text(settings, "board");
        const bool saved = json_is_true(json_object_get(settings, "saved"));
        std::vector<int> cells;
        if (!boardText.empty()) {
            EXPECT_TRUE(parseBoardText(boardText, cells)) << boardText;
        }

        // Only two frames pass before the dump, so a restored board is seen before any play, and a
        // fresh stage while it is still empty.
        game.send("tap 160 185\nframes 2\n");
        JsonRef opened{game.dump()};
        ASSERT_TRUE(opened.json);
        const json_t* screen = classicScreen(opened.json);
        ASSERT_TRUE(screen);
        const ShownBoard board = shownBoard(screen);
        EXPECT_TRUE(columnsStand(board));
        if (saved && cells.size() == kNumTotalGems) {
            // The saved board comes back as it was stored.
            int gems = 0;
            for (int i = 0; i < kNumTotalGems; ++i) {
                if (cells[i] < 0) continue;
                ++gems;
                // The saved cells run row by row from the bottom: with 10 columns, index 37 is
                // column 7, row 3. A negative cell is an empty place.
                auto it = board.find({i % kBoardWidth, i / kBoardWidth});
                EXPECT_TRUE(it != board.end() && it->second.colour == cells[i]) << "cell " << i;
            }
            // The loop finds saved gems missing from the screen; the equal count also rules out
            // extra gems on the screen.
            EXPECT_EQ(static_cast<int>(board.size()), gems);
            ++resumed;
        } else {
            EXPECT_TRUE(board.empty()) << "a stage that starts afresh fills from nothing";
        }

        // Play a little, then die somewhere in the next few seconds.
        game.send("wait " + std::to_string(1 + random() % 3) + "\n");
        const int taps = static_cast<int>(random() % 12);
        for (int t = 0; t < taps; ++t) {
            JsonRef now{game.dump()};
            ASSERT_TRUE(now.json);
            const ShownBoard shown = shownBoard(classicScreen(now.json));
            const auto group = largestGroup(shown);
            if (group.empty()) break;
            // Between 0 and 39 frames pass, so the next dump, and the tap chosen from it, may fall
            // in the middle of a movement.
            game.send(tapLine(shown.at(group.front())) + "frames " + std::to_string(random() % 40) +
                      "\n");
        }
        JsonRef last{game.dump()};
        ASSERT_TRUE(last.json);
        // The last values known for certain. The tap sent after this dump may still raise them, so
        // the next round takes them as lower limits.
        coins = number(json_object_get(last.json, "settings"), "prop");
        best = number(json_object_get(last.json, "settings"), "highscore");
        const ShownBoard shown = shownBoard(classicScreen(last.json));
        const auto group = largestGroup(shown);
        // Nothing waits for this tap or the frames after it. The kill follows within about 20
        // milliseconds, so it can land while they are being worked through.
        if (!group.empty()) game.send(tapLine(shown.at(group.front())));
        game.send("frames " + std::to_string(random() % 240) + "\n");
        usleep(static_cast<useconds_t>(random() % 20000));
        game.kill();
    }
    // Without this the test could pass with every round starting afresh and no saved board ever
    // compared.
    EXPECT_GT(resumed, 0) << "some round found a saved board";
    for (const auto& entry : std::filesystem::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
            << "the settings store was never found damaged: " << entry.path();
    std::filesystem::remove_all(data);
}

} // namespace
