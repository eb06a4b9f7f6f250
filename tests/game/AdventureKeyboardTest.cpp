// The adventure game with a keyboard, through the window backend fed with SDL key events
// (dummy video driver): the arrows move a cursor over the board and Enter pops the group under
// it; a whole level is played from the main menu with keys alone.
#include "Classes/MainScene.h"
#include "engine/ui/MenuItem.h"
#include "tests/game/AdventureGameFixture.h"
#include "tests/game/DummySdlWindow.h"

#include <SDL.h>

namespace passmode {
namespace {

// The first node below `node` (depth first) with that tag.
sugar::Node* tagged(sugar::Node* node, int tag) {
    for (sugar::Node* child : node->getChildren()) {
        if (child->getTag() == tag && dynamic_cast<sugar::MenuItem*>(child)) return child;
        if (sugar::Node* found = tagged(child, tag)) return found;
    }
    return nullptr;
}

class AdventureKeyboardTest : public AdventureGameSceneTest {
protected:
    void SetUp() override {
        AdventureGameSceneTest::SetUp();
        sdl = installDummySdlWindow("adventure keys");
        ASSERT_NE(sdl, nullptr);
    }
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        SDL_PushEvent(&e);
        sdl->pollEvents();
    }
    // Leads the board's cursor to (x, y) with the arrows.
    void cursorTo(const GameScene* g, int x, int y) {
        const BoardCursor& cursor = g->boardCursor();
        if (!cursor.isShown()) key(SDLK_UP); // the first arrow shows where it is
        while (cursor.column() < x) key(SDLK_RIGHT);
        while (cursor.column() > x) key(SDLK_LEFT);
        while (cursor.row() < y) key(SDLK_UP);
        while (cursor.row() > y) key(SDLK_DOWN);
    }

    sugar::SdlBackend* sdl = nullptr;
};

TEST_F(AdventureKeyboardTest, TheArrowsLeadTheCursorToAGroupAndEnterPopsIt) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    ASSERT_TRUE(g->flow().progress().acceptsTaps());
    const std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    const int x = codeX(group[0]), y = codeY(group[0]);
    cursorTo(g, x, y);
    ASSERT_EQ(g->boardCursor().column(), x);
    ASSERT_EQ(g->boardCursor().row(), y);
    EXPECT_EQ(g->boardCursor().cellCentre(), g->board().cellScreenPos(x, y));
    key(SDLK_RETURN);
    EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move - 1);
    const int n = static_cast<int>(group.size());
    EXPECT_GE(g->flow().rules().score, groupPopScore(n));
    // Hemmed in at the edges.
    for (int i = 0; i < 12; ++i) key(SDLK_RIGHT);
    for (int i = 0; i < 12; ++i) key(SDLK_UP);
    EXPECT_EQ(g->boardCursor().column(), LevelBoard::kSize - 1);
    EXPECT_EQ(g->boardCursor().row(), LevelBoard::kSize - 1);
}

TEST_F(AdventureKeyboardTest, AWholeLevelIsPlayedFromTheMainMenuWithKeysAlone) {
    sugar::seedRandom(1);
    data()->setGuideLevel(10000); // a level whose guide has been seen
    data()->setMaxLevel(2);
    data()->setCurrentLevel(2);
    data()->setLifeCount(5);
    director()->runWithScene(MainScene::scene());
    frames(60);
    // The focus goes round the menu to Adventure, and Enter presses it.
    sugar::Node* menu = director()->getRunningScene()->getChildren().front();
    auto* adventure = dynamic_cast<sugar::MenuItem*>(tagged(menu, MainScene::kTagAdventure));
    ASSERT_NE(adventure, nullptr);
    for (int i = 0; i < 10 && !adventure->isSelected(); ++i) key(SDLK_TAB);
    ASSERT_TRUE(adventure->isSelected());
    key(SDLK_RETURN);
    frames(60);
    ASSERT_NE(map(), nullptr) << "Adventure opens the level map";
    key(SDLK_RETURN); // the newest level's detail
    frames(30);
    key(SDLK_RETURN); // its play button
    frames(60);
    GameScene* g = game();
    ASSERT_TRUE(g && g->isBuilt()) << "the level starts";
    EXPECT_EQ(g->levelItem()->stageid, 2);
    frames(kIntroFrames);

    int pops = 0;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        if (dialog<GameWinLayer>() || dialog<GameFailLayer>()) break;
        if (g->flow().progress().acceptsTaps() && !g->flow().progress().isBonusIntroStarted &&
            settled(g)) {
            const std::vector<int> group = largestGroup(g->flow().rules());
            if (!group.empty()) {
                cursorTo(g, codeX(group[0]), codeY(group[0]));
                key(SDLK_RETURN);
                ++pops;
                continue;
            }
        }
        frames(1);
    }
    EXPECT_GT(pops, 0);
    EXPECT_TRUE(dialog<GameWinLayer>() || dialog<GameFailLayer>())
        << "the level's end dialog shows";
}

} // namespace
} // namespace passmode
