// The adventure level screen's banners as drawn on a 480- and a 568-point screen in both
// languages: the objectives, bonus time, the "no match" shuffle, a won and a lost level. Each
// banner stands whole on the screen over the board. With WUNDO_SHOTS_DIR set, the pictures are
// also written there to be looked at.
#include "engine/platform/Localization.h"
#include "tests/game/AdventureGameFixture.h"

#include <cstdlib>
#include <functional>

namespace passmode {
namespace {

class AdventureBannersLookTest : public AdventureGameSceneTest {
protected:
    // Boards as full as a shipped level's. A pair of 1s in the top row, no other 1 or 2.
    static FixtureLevel fullLevel(const std::string& target = "1,2") {
        FixtureLevel level;
        level.rows = {"1134563", "3456345", "4563456", "5634563", "6345634",
                      "3456345", "4563456", "5634563", "6345634"};
        level.moves = 6;
        level.target = target;
        return level;
    }
    // That level with its objective met by the first tap, five moves left for bonus time.
    GameScene* objectiveMet() {
        GameScene* g = startFixture(fullLevel());
        frames(kIntroFrames);
        tapCellOnScreen(g, 0, 8);
        return g;
    }
    void untilJudged(GameScene* g) {
        for (int frame = 0; frame < 30 * 60 && !g->flow().progress().poping; ++frame) frames(1);
    }
};

TEST_F(AdventureBannersLookTest, BannersStandWholeOverTheBoard) {
    struct Shot {
        const char* name;
        std::function<void()> play;
        // A point on the banner's own backdrop, from the screen's centre, and whether that
        // backdrop is dark (plum) or light (pink or lavender). The bonus banner has letters
        // alone: many of their orange pixels must show around the centre instead.
        sugar::Vec2 plate;
        bool dark;
    };
    const Shot shots[] = {
        {"target",
         [this] {
             startFixture(fullLevel("1,2,4,20"));
             frames(120); // in, and held
         },
         {-120, 0},
         true},
        {"bonus",
         [this] {
             GameScene* g = objectiveMet();
             for (int f = 0; f < 180 && !g->flow().progress().isBonusIntroStarted; ++f) frames(1);
             frames(50);
         },
         {0, 0},
         false},
        {"won",
         [this] {
             untilJudged(objectiveMet());
             frames(70);
         },
         {-120, 80},
         false},
        {"shuffle",
         [this] {
             FixtureLevel level;
             level.rows = {"1212121", "2121212", "1212121", "2121212", "1212121",
                           "2121212", "1212121", "2121212", "1212121"};
             level.colours = "1,2";
             startFixture(level);
             frames(kIntroFrames + 30);
         },
         {-135, 0},
         false},
        {"lost",
         [this] {
             FixtureLevel level;
             // Every candy walled in by cookie blocks: five shuffles in a row find no move.
             level.rows = {"1#2#3#4", "#5#6#1#", "2#3#4#5", "#6#1#2#", "3#4#5#6",
                           "#1#2#3#", "4#5#6#1", "#2#3#4#", "5#6#1#2"};
             untilJudged(startFixture(level));
             frames(70);
         },
         {-130, -10},
         false},
    };
    const char* dir = std::getenv("WUNDO_SHOTS_DIR");
    for (int height : {480, 568}) {
        for (const char* lang : {"en", "zh"}) {
            // A game starts in one language: no pictures of the other are cached.
            freshContexts();
            screen(height);
            language(lang);
            for (const Shot& shot : shots) {
                SCOPED_TRACE(std::string(shot.name) + " " + lang + " " + std::to_string(height));
                shot.play();
                sugar::Image image;
                ASSERT_TRUE(director()->renderScene(image));
                using sugar::test::at;
                if (std::string(shot.name) == "bonus") {
                    int orange = 0;
                    for (float x = 30; x < 290; x += 1)
                        for (float y = -20; y < 60; y += 1) {
                            const sugar::Color4B c = at(image, x, height / 2.0f + y);
                            orange += c.r > 220 && c.g > 100 && c.g < 200 && c.b < 100;
                        }
                    EXPECT_GT(orange, 1500);
                } else {
                    const sugar::Color4B c =
                        at(image, 160 + shot.plate.x, height / 2.0f + shot.plate.y);
                    const int sum = c.r + c.g + c.b;
                    if (shot.dark)
                        EXPECT_LT(sum, 3 * 110);
                    else
                        EXPECT_GT(sum, 3 * 190);
                }
                if (dir)
                    image.savePng(std::string(dir) + "/banner-" + shot.name + "-" + lang + "-" +
                                  std::to_string(height) + ".png");
            }
        }
    }
}

} // namespace
} // namespace passmode
