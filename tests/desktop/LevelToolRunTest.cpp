// wundo-levels plays as the game does: a level played by the tool's game and the same level
// played through `wundo --headless` with the same seed and the same taps show the same score
// and moves after every tap.
#include "tests/desktop/WundoRun.h"

#include "tools/levels/LevelBots.h"

#include "Classes/passmode/rules/LevelBoard.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string text(const json_t* node) {
    const char* s = node ? json_string_value(json_object_get(node, "text")) : nullptr;
    return s ? s : "";
}

// The screen point of a board cell on a 320 x 480 screen, as the adventure screen lays the
// board out.
std::string tapAt(const passmode::LevelBoard& board, int x, int y) {
    const float scale = passmode::LevelBoard::mapScale(480);
    const float side = passmode::LevelBoard::kCellSize * passmode::LevelBoard::kSize;
    const float left = 160 + board.centringShift(side) - side * scale / 2;
    const float bottom = 240 + 25 - side * scale / 2;
    return "tap " + std::to_string(left + (x + 0.5f) * 35 * scale) + " " +
           std::to_string(bottom + (y + 0.5f) * 35 * scale) + "\n";
}

TEST(LevelToolRun, TheToolsGameAndTheHeadlessGameAgreeTapByTap) {
    levels::LevelSet set;
    std::string error;
    ASSERT_TRUE(set.load(WUNDO_RESOURCES, error)) << error;
    struct Case {
        int level;
        uint64_t seed;
    };
    for (const Case c : {Case{5, 3}, Case{11, 8}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " seed " + std::to_string(c.seed));
        const levels::Level& level = set.level(c.level);
        // Where the board sits on the screen (built first: the game seeds its own candies).
        passmode::LevelBoard start;
        ASSERT_TRUE(start.build(*level.map, level.colours));
        // The tool's game: the strong bot's taps, and what each leaves.
        levels::LevelGame game(level, c.seed);
        ASSERT_TRUE(game.ok());
        const std::string open = "wait 1\ntap-node menu/#4\nwait 1\ntap-node levels/#" +
                                 std::to_string(c.level - 1) +
                                 "\nwait 0.5\ntap-node box/layerButtons/#1\nwait 5\n";
        struct Tap {
            std::string line, score, movesLeft;
        };
        std::vector<Tap> taps;
        for (int i = 0; i < 12 && game.acceptsTaps(); ++i) {
            auto cell = levels::chooseTap(game, levels::BotKind::Strong);
            ASSERT_TRUE(cell);
            ASSERT_TRUE(game.tap(cell->first, cell->second));
            taps.push_back({tapAt(start, cell->first, cell->second),
                            std::to_string(game.progress().totalScore),
                            std::to_string(game.progress().leftStep)});
        }
        ASSERT_GE(taps.size(), 3u);

        // The same taps through the game, on a store where the level is open.
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() /
            ("wundo-level-tool-" + std::to_string(getpid()) + "-" + std::to_string(c.level));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        {
            sugar::UserDefault store;
            ASSERT_TRUE(store.open((data / "settings.db").string()));
            store.setIntegerForKey("ml", c.level);
            store.close();
        }
        WundoDriver driver(data.string(), {"--seed", std::to_string(c.seed)});
        ASSERT_TRUE(driver.running());
        driver.send(open);
        for (size_t i = 0; i < taps.size(); ++i) {
            SCOPED_TRACE("after tap " + std::to_string(i + 1));
            // Long enough for the refill, a shuffle and the whole of bonus time (the banner, the
            // firing of every special, the exploding candies) to run their course.
            driver.send(taps[i].line + "wait 20\n");
            json_t* dump = driver.dump();
            ASSERT_TRUE(dump);
            const json_t* scene = json_object_get(dump, "scene");
            ASSERT_TRUE(findNode(scene, "class", "passmode::GameScene"));
            EXPECT_EQ(text(findNode(scene, "name", "lbScore")), taps[i].score);
            EXPECT_EQ(text(findNode(scene, "name", "lbLeftStep")), taps[i].movesLeft);
            json_decref(dump);
            if (HasFailure()) break;
        }
        EXPECT_EQ(driver.quit(), 0);
        std::filesystem::remove_all(data);
    }
}

} // namespace
