// The hover preview through the window backend fed with SDL mouse events (dummy video driver):
// a mouse moving with no button down lights the group under it and shows its points on the
// classic and the adventure board; the stored setting turns it off; a click after hovering pops
// as a tap does.
#include "Classes/BoardHover.h"
#include "Classes/ClassicBoard.h"
#include "Classes/ClassicRules.h"
#include "Classes/GameScene.h"
#include "Classes/PauseLayer.h"
#include "Classes/Toast.h"
#include "tests/game/AdventureGameFixture.h"
#include "tests/game/DummySdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>

namespace passmode {
namespace {

using Cells = std::set<std::pair<int, int>>;

class HoverPreviewTest : public AdventureGameSceneTest {
protected:
    void SetUp() override {
        AdventureGameSceneTest::SetUp();
        sdl = installDummySdlWindow("hover");
        ASSERT_NE(sdl, nullptr);
    }

    // The window pixel of a design point (the inverse of the director's conversion).
    SDL_Point pixel(const sugar::Vec2& at) {
        const sugar::Vec2 o = director()->convertToDesign(sugar::Vec2(0, 0));
        const sugar::Vec2 d = director()->convertToDesign(sugar::Vec2(1, 1)) - o;
        return {static_cast<int>(std::lround((at.x - o.x) / d.x)),
                static_cast<int>(std::lround((at.y - o.y) / d.y))};
    }
    void push(SDL_Event e) {
        SDL_PushEvent(&e);
        sdl->pollEvents();
    }
    void mouseMove(const sugar::Vec2& at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = pixel(at).x;
        e.motion.y = pixel(at).y;
        push(e);
    }
    void mouseButton(Uint32 type, const sugar::Vec2& at) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = pixel(at).x;
        e.button.y = pixel(at).y;
        push(e);
    }
    void click(const sugar::Vec2& at) {
        mouseButton(SDL_MOUSEBUTTONDOWN, at);
        mouseButton(SDL_MOUSEBUTTONUP, at);
    }

    // The classic board filled and settled; its scene.
    ::GameScene* startClassic() {
        sugar::seedRandom(1); // the same board every run
        director()->runWithScene(::GameScene::scene(false));
        frames(300);
        return dynamic_cast<::GameScene*>(director()->getRunningScene()->getChildren().front());
    }
    static sugar::Vec2 classicCellCentre(int index) {
        sugar::Sprite* gem = gBoardSprites()[index].get();
        const sugar::Rect box = gem->getBoundingBox();
        return gem->getParent()->convertToWorldSpace(
            sugar::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
    }
    // The first classic cell whose group has (at least, or exactly) that many gems.
    static int classicCellWithGroup(int least, bool exactly = false) {
        for (int cell = 0; cell < kNumTotalGems; ++cell) {
            std::vector<int> group;
            const int n = static_cast<int>(
                ::findConnectedGems(group, cell % kBoardWidth, cell / kBoardWidth).size());
            if (exactly ? n == least : n >= least) return cell;
        }
        return -1;
    }
    static Cells classicGroup(int cell) {
        std::vector<int> group;
        ::findConnectedGems(group, cell % kBoardWidth, cell / kBoardWidth);
        Cells cells;
        for (int index : group) cells.emplace(index % kBoardWidth, index / kBoardWidth);
        return cells;
    }
    static Cells shown(const BoardHover& hover) {
        return Cells(hover.cells().begin(), hover.cells().end());
    }

    sugar::SdlBackend* sdl = nullptr;
};

TEST_F(HoverPreviewTest, TheClassicBoardLightsTheGroupUnderTheMouseWithItsPoints) {
    ::GameScene* classic = startClassic();
    ASSERT_NE(classic, nullptr);
    ASSERT_TRUE(gInitedBoardSprite());
    const BoardHover& hover = classic->boardHover();
    EXPECT_FALSE(hover.isShown());

    const int cell = classicCellWithGroup(2);
    ASSERT_GE(cell, 0);
    const Cells group = classicGroup(cell);
    const int n = static_cast<int>(group.size());
    mouseMove(classicCellCentre(cell));
    ASSERT_TRUE(hover.isShown());
    EXPECT_EQ(shown(hover), group);
    EXPECT_EQ(hover.pointsText(), std::to_string(groupScore(n)));
    EXPECT_EQ(hover.pointsText(), std::to_string(5 * n * n));
    EXPECT_EQ(hover.special(), "");

    // A lone gem has nothing to preview; off the board neither.
    if (const int lone = classicCellWithGroup(1, true); lone >= 0) {
        mouseMove(classicCellCentre(lone));
        EXPECT_FALSE(hover.isShown());
    }
    mouseMove(sugar::Vec2(160, 470));
    EXPECT_FALSE(hover.isShown());

    // Back over the group, a click pops it as any tap does: its points, the gems gone.
    mouseMove(classicCellCentre(cell));
    ASSERT_TRUE(hover.isShown());
    const int before = gScore();
    click(classicCellCentre(cell));
    EXPECT_FALSE(hover.isShown()) << "the preview leaves with the group";
    frames(120);
    EXPECT_EQ(gScore(), before + groupScore(n));
}

TEST_F(HoverPreviewTest, TheSettingOffShowsNothingAndTheClickStillPops) {
    sugar::UserDefault::getInstance()->setBoolForKey(BoardHover::kEnabledKey, false);
    ::GameScene* classic = startClassic();
    ASSERT_NE(classic, nullptr);
    const int cell = classicCellWithGroup(2);
    ASSERT_GE(cell, 0);
    const int n = static_cast<int>(classicGroup(cell).size());
    mouseMove(classicCellCentre(cell));
    EXPECT_FALSE(classic->boardHover().isShown());
    const int before = gScore();
    click(classicCellCentre(cell));
    frames(120);
    EXPECT_EQ(gScore(), before + groupScore(n));
}

TEST_F(HoverPreviewTest, AFingerNeverPreviewsAndStillPopsWhereItTouches) {
    GameScene* g = start(1);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    const std::vector<int> group = largestGroup(g->flow().rules());
    ASSERT_FALSE(group.empty());
    const sugar::Vec2 at = g->board().cellScreenPos(codeX(group[0]), codeY(group[0]));
    SDL_Event e{};
    e.tfinger.fingerId = 1;
    e.tfinger.x = pixel(at).x / 640.0f;
    e.tfinger.y = pixel(at).y / 960.0f;
    e.type = SDL_FINGERMOTION;
    push(e);
    EXPECT_FALSE(g->boardHover().isShown());
    e.type = SDL_FINGERDOWN;
    push(e);
    e.type = SDL_FINGERUP;
    push(e);
    EXPECT_EQ(g->flow().progress().leftStep, g->levelItem()->move - 1);
    EXPECT_FALSE(g->boardHover().isShown());
}

TEST_F(HoverPreviewTest, TheAdventureBoardShowsThePointsAndTheSpecialTheGroupWouldLeave) {
    // Groups of 2, 5 (a column special) and 8 (a row-and-column special), with nothing else
    // joining them.
    FixtureLevel level;
    level.rows = {
        "115656565", "656565656", "222225656", "656565656", "333333335",
        "656565656", "565656565", "656565656", "565656565",
    };
    // Top row first: the twos lie in row 8, the five in row 6, the eight in row 4.
    GameScene* g = startFixture(level);
    ASSERT_TRUE(g && g->isBuilt());
    const BoardHover& hover = g->boardHover();
    mouseMove(g->board().cellScreenPos(0, 8));
    EXPECT_FALSE(hover.isShown()) << "no preview while taps are not yet taken";
    frames(kIntroFrames);
    ASSERT_TRUE(g->flow().progress().acceptsTaps());

    struct Case {
        int x, y;
        size_t n;
        int special;
    };
    for (const Case& c :
         {Case{0, 8, 2, 0}, Case{2, 6, 5, Candy::POWER_S}, Case{7, 4, 8, Candy::POWER_BZ}}) {
        SCOPED_TRACE(c.n);
        const std::vector<int> group = findConnectedGems(g->flow().rules().board, c.x, c.y);
        ASSERT_EQ(group.size(), c.n);
        Cells expected;
        for (int code : group) expected.emplace(codeX(code), codeY(code));
        mouseMove(g->board().cellScreenPos(c.x, c.y));
        ASSERT_TRUE(hover.isShown());
        EXPECT_EQ(shown(hover), expected);
        const int n = static_cast<int>(c.n);
        EXPECT_EQ(hover.pointsText(), std::to_string(groupPopScore(n)));
        EXPECT_EQ(hover.pointsText(), std::to_string(30 * n * n));
        EXPECT_EQ(hover.special(), c.special ? Candy::getSpriteName(c.special, 0) : "");
    }

    // A click after hovering pops exactly what a tap pops.
    const int before = g->flow().rules().score;
    click(g->board().cellScreenPos(7, 4));
    EXPECT_FALSE(hover.isShown());
    EXPECT_EQ(g->flow().progress().leftStep, level.moves - 1);
    EXPECT_GE(g->flow().rules().score, before + groupPopScore(8));
    EXPECT_EQ(g->flow().rules().getCandyType(7, 4), Candy::POWER_BZ);
}

TEST_F(HoverPreviewTest, HSwitchesThePreviewWithAToastAndASettledPopLightsTheStillPointer) {
    ::GameScene* classic = startClassic();
    ASSERT_NE(classic, nullptr);
    const BoardHover& hover = classic->boardHover();
    const int cell = classicCellWithGroup(2);
    ASSERT_GE(cell, 0);
    const sugar::Vec2 at = classicCellCentre(cell);
    mouseMove(at);
    ASSERT_TRUE(hover.isShown());

    auto pressH = [&] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_h;
        push(e);
    };
    auto toasts = [&] {
        std::vector<std::string> texts;
        for (sugar::Node* child : classic->getChildren())
            if (auto* toast = dynamic_cast<Toast*>(child)) texts.push_back(toast->text());
        return texts;
    };
    pressH();
    EXPECT_FALSE(hover.isShown()) << "off: the lit group goes dark at once";
    EXPECT_FALSE(sugar::UserDefault::getInstance()->getBoolForKey(BoardHover::kEnabledKey, true));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Hover preview off (H)"});
    frames(120); // the toast goes
    pressH();
    EXPECT_TRUE(hover.isShown()) << "on: the group under the pointer is lit without a move";
    EXPECT_TRUE(sugar::UserDefault::getInstance()->getBoolForKey(BoardHover::kEnabledKey, false));
    EXPECT_EQ(toasts(), std::vector<std::string>{"Hover preview on (H)"});

    // A click pops the group; once the board settles the group now under the mouse, which has
    // not moved, is lit again.
    click(at);
    EXPECT_FALSE(hover.isShown());
    frames(180);
    const Cells now = classicGroup(cell);
    EXPECT_EQ(hover.isShown(), now.size() >= 2);
    if (now.size() >= 2) {
        EXPECT_EQ(shown(hover), now);
    }
    // The pointer leaving the window takes the preview with it.
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    push(leave);
    EXPECT_FALSE(hover.isShown());
}

TEST_F(HoverPreviewTest, ADialogClosedOverAStillPointerGivesTheBoardItsPreviewBack) {
    ::GameScene* classic = startClassic();
    ASSERT_NE(classic, nullptr);
    const BoardHover& hover = classic->boardHover();
    const int cell = classicCellWithGroup(2);
    ASSERT_GE(cell, 0);
    mouseMove(classicCellCentre(cell));
    ASSERT_TRUE(hover.isShown());
    auto pauseDialog = [&]() -> PauseLayer* {
        for (sugar::Node* child : classic->getChildren())
            if (auto* dialog = dynamic_cast<PauseLayer*>(child)) return dialog;
        return nullptr;
    };
    // Closed as its Resume pill closes it.
    auto resume = [&] {
        PauseLayer* dialog = pauseDialog();
        ASSERT_NE(dialog, nullptr);
        for (sugar::ControlButton* button : dialog->keyButtons())
            if (button->getTag() == PauseLayer::kTagClose) {
                dialog->onButtonClicked(button, 0);
                return;
            }
        FAIL() << "no Resume";
    };
    classic->btnPauseClicked(nullptr, 0);
    frames(30);
    ASSERT_NE(pauseDialog(), nullptr);
    // The pointer moves off the board over the dialog: the board below does not hear it.
    mouseMove(sugar::Vec2(160, 470));
    EXPECT_TRUE(hover.isShown()) << "the board below the dialog hears nothing";
    resume();
    frames(2);
    ASSERT_EQ(pauseDialog(), nullptr);
    // The board hears the pointer again where it rests, off the board: the preview goes.
    EXPECT_FALSE(hover.isShown());
    // The same with the pointer resting on the group: lit again once the dialog is gone.
    mouseMove(classicCellCentre(cell));
    classic->btnPauseClicked(nullptr, 0);
    frames(30);
    resume();
    frames(2);
    EXPECT_TRUE(hover.isShown()) << "lit again where the pointer rests";
}

} // namespace
} // namespace passmode
