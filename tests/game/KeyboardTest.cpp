// Dialogs with a keyboard, through the window backend fed with SDL events (dummy video driver):
// Escape closes a dialog as its close button would, Tab and the arrows move the focus, Enter
// presses, Enter in the gift-code field submits the code, and the level map's pages turn with
// the arrows, Page Up/Down and the mouse wheel; on the classic board the arrows move a cursor
// and Enter pops the group under it.
#include "Classes/ClassicBoard.h"
#include "Classes/ClassicRules.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/MainScene.h"
#include "Classes/MenuFocus.h"
#include "Classes/PauseLayer.h"
#include "Classes/Toast.h"
#include "Classes/passmode/LevelLayer.h"
#include "engine/base/Random.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"
#include "tests/game/DummySdlWindow.h"
#include "tests/game/ScreenFixture.h"

#include <SDL.h>

#include <cstdlib>

namespace {

class KeyboardTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        sdl = installDummySdlWindow("keys");
        ASSERT_NE(sdl, nullptr);
        sugar::seedRandom(1); // the same boards every run
        director()->runWithScene(MainScene::scene());
        frames(60);
        menu = director()->getRunningScene()->getChildren().front();
    }
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        sdl->pollEvents();
    }
    void type(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, text, sizeof e.text.text);
        SDL_PushEvent(&e);
        sdl->pollEvents();
    }
    // The gift-code dialog over the menu, popped in.
    EditBoxDialog* openCodeDialog() {
        EditBoxDialog* dialog = EditBoxDialog::getLayer();
        menu->addChild(dialog, MainScene::kDialogZOrder);
        frames(30);
        return dialog;
    }
    bool toastShown() const {
        for (sugar::Node* child : menu->getChildren())
            if (dynamic_cast<Toast*>(child)) return true;
        return false;
    }

    sugar::SdlBackend* sdl = nullptr;
    sugar::Node* menu = nullptr;
};

TEST_F(KeyboardTest, EscapeClosesTheDialogAsItsCloseButtonWouldAndTheMenuStays) {
    int quits = 0;
    sugar::Application::setQuitHandler([&] { ++quits; });
    sugar::RefPtr<EditBoxDialog> dialog = openCodeDialog();
    ASSERT_NE(dialog->closeButton(), nullptr);
    EXPECT_EQ(dialog->closeButton()->getTag(), EditBoxDialog::kTagClose);
    key(SDLK_ESCAPE);
    EXPECT_EQ(dialog->getParent(), nullptr);
    frames(2);
    sugar::Application::setQuitHandler(nullptr);
    EXPECT_EQ(quits, 0) << "the Escape went no further than the dialog";
    EXPECT_EQ(director()->getRunningScene()->getChildren().front(), menu);
}

TEST_F(KeyboardTest, TabAndArrowsMoveAVisibleFocusThatEnterPresses) {
    sugar::RefPtr<EditBoxDialog> dialog = openCodeDialog();
    const auto buttons = dialog->keyButtons();
    ASSERT_GE(buttons.size(), 2u);
    EXPECT_EQ(dialog->focusedButton(), nullptr);
    key(SDLK_TAB);
    ASSERT_EQ(dialog->focusedButton(), buttons[0]);
    EXPECT_TRUE(buttons[0]->isHighlighted());
    key(SDLK_RIGHT);
    EXPECT_EQ(dialog->focusedButton(), buttons[1]);
    EXPECT_FALSE(buttons[0]->isHighlighted());
    EXPECT_TRUE(buttons[1]->isHighlighted());
    key(SDLK_TAB, KMOD_LSHIFT);
    key(SDLK_LEFT); // from the first back round to the last
    EXPECT_EQ(dialog->focusedButton(), buttons.back());
    // Focus on the close button and press it.
    while (dialog->focusedButton() != dialog->closeButton()) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(KeyboardTest, EnterInTheCodeFieldSubmitsTheCode) {
    sugar::RefPtr<EditBoxDialog> dialog = openCodeDialog();
    ASSERT_NE(dialog->codeField(), nullptr);
    // A tap gives the field the keyboard; then typing and Return, as a player would.
    const sugar::Vec2 at = dialog->codeField()->convertToWorldSpace(
        sugar::Vec2(dialog->codeField()->getContentSize().width / 2,
                    dialog->codeField()->getContentSize().height / 2));
    director()->getInputRouter()->touchDown(0, at);
    director()->getInputRouter()->touchUp(0, at);
    type("ABC");
    EXPECT_EQ(dialog->codeField()->getText(), "ABC");
    EXPECT_FALSE(toastShown());
    key(SDLK_RETURN);
    // Three characters are no code: the redeem button's answer, a toast.
    EXPECT_TRUE(toastShown());
    EXPECT_EQ(dialog->getParent(), menu) << "submitting keeps the dialog open";
}

TEST_F(KeyboardTest, TheArrowsPageKeysAndTheWheelTurnTheLevelMapsPages) {
    director()->replaceScene(passmode::LevelLayer::scene());
    frames(2);
    auto* map =
        dynamic_cast<passmode::LevelLayer*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getCurPage(), 0);
    auto wheel = [&](int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        SDL_PushEvent(&e);
        sdl->pollEvents();
    };
    key(SDLK_RIGHT);
    EXPECT_EQ(map->getCurPage(), 1);
    key(SDLK_PAGEDOWN);
    wheel(-1);
    EXPECT_EQ(map->getCurPage(), 3);
    frames(30); // the pages slide there
    EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().x,
                    -3 * director()->getVisibleSize().width);
    wheel(2);
    key(SDLK_PAGEUP);
    key(SDLK_LEFT);
    key(SDLK_LEFT); // never before the first page
    EXPECT_EQ(map->getCurPage(), 0);
    for (int i = 0; i < 20; ++i) key(SDLK_RIGHT);
    EXPECT_EQ(map->getCurPage(), passmode::LevelLayer::kPageCount - 1);
}

TEST_F(KeyboardTest, TheArrowsMoveACursorOverTheClassicBoardAndEnterPopsItsGroup) {
    director()->replaceScene(GameScene::scene(false));
    frames(300); // the board fills and settles
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr);
    ASSERT_TRUE(gInitedBoardSprite());
    const BoardCursor& cursor = classic->boardCursor();
    EXPECT_FALSE(cursor.isShown());
    key(SDLK_UP); // the first arrow shows where the cursor is
    EXPECT_TRUE(cursor.isShown());
    const int startColumn = cursor.column(), startRow = cursor.row();

    // A gem with a neighbour of its colour, and the arrows that lead there.
    int target = -1;
    std::vector<int> group;
    for (int cell = 0; cell < kNumTotalGems && target < 0; ++cell) {
        group.clear();
        if (findConnectedGems(group, cell % kBoardWidth, cell / kBoardWidth).size() >= 2)
            target = cell;
    }
    ASSERT_GE(target, 0);
    const int column = target % kBoardWidth, row = target / kBoardWidth;
    for (int c = startColumn; c < column; ++c) key(SDLK_RIGHT);
    for (int c = startColumn; c > column; --c) key(SDLK_LEFT);
    for (int r = startRow; r < row; ++r) key(SDLK_UP);
    for (int r = startRow; r > row; --r) key(SDLK_DOWN);
    ASSERT_EQ(cursor.column(), column);
    ASSERT_EQ(cursor.row(), row);
    // The cursor's frame stands on that gem.
    sugar::Sprite* gem = gBoardSprites()[target].get();
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->getBoundingBox().containsPoint(
        gem->getParent()->convertToNodeSpace(cursor.cellCentre())));

    const int before = gScore();
    key(SDLK_RETURN);
    frames(120);
    EXPECT_EQ(gScore(), before + groupScore(static_cast<int>(group.size())));
    // Hemmed in at the edges: the cursor never leaves the board.
    for (int i = 0; i < 12; ++i) key(SDLK_LEFT);
    for (int i = 0; i < 12; ++i) key(SDLK_DOWN);
    EXPECT_EQ(cursor.column(), 0);
    EXPECT_EQ(cursor.row(), 0);
}

// A whole classic stage from the main menu with nothing but keys: Enter presses Classic, then
// the arrows lead the cursor to a group and Enter pops it, until no move is left and the stage's
// end shows.
TEST_F(KeyboardTest, AWholeClassicStageIsPlayedFromTheMainMenuWithKeysAlone) {
    // A stage whose last pop leaves no move at once, so the stage ends on the frame after it.
    sugar::seedRandom(530);
    key(SDLK_RETURN);
    frames(300); // the scene comes in, the board fills and settles
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr) << "Enter on the menu starts the classic game";
    ASSERT_NE(classic->finishLayer(), nullptr);
    const BoardCursor& cursor = classic->boardCursor();
    key(SDLK_UP); // shows the cursor
    int pops = 0;
    while (!gIsGameOver() && pops < 200) {
        int target = -1;
        for (int cell = 0; cell < kNumTotalGems && target < 0; ++cell) {
            std::vector<int> group;
            if (cell % kBoardWidth < gCurrentWidth() &&
                findConnectedGems(group, cell % kBoardWidth, cell / kBoardWidth).size() >= 2)
                target = cell;
        }
        ASSERT_GE(target, 0) << "a move is left while the stage is not over";
        const int column = target % kBoardWidth, row = target / kBoardWidth;
        while (cursor.column() < column) key(SDLK_RIGHT);
        while (cursor.column() > column) key(SDLK_LEFT);
        while (cursor.row() < row) key(SDLK_UP);
        while (cursor.row() > row) key(SDLK_DOWN);
        const int before = gScore();
        key(SDLK_RETURN);
        // The gems fall and the columns close up; the last pop may end the stage at once.
        for (int i = 0; i < 120 && !gIsGameOver(); ++i) frames(1);
        EXPECT_GT(gScore(), before);
        ++pops;
    }
    EXPECT_TRUE(gIsGameOver()) << pops << " pops";
    // Counted from the stage's end: its layer fades in and stays while the left gems and the
    // bonus are counted, a few seconds later it makes way for the result.
    frames(120);
    EXPECT_TRUE(classic->finishLayer()->isVisible()) << "the stage's end shows";
}

// The board closes up from the right while the cursor stands on its last column: the cursor
// moves onto the new last column with it, where the frame shows, and the next Left goes one
// column on from there (it used to stay past the board and jump two columns, so Enter popped
// the wrong gem).
TEST_F(KeyboardTest, TheCursorStaysOnTheBoardWhenItsLastColumnCloses) {
    director()->replaceScene(GameScene::scene(false));
    frames(300);
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr);
    // Only the last column's pair and the one in the first column go together.
    for (const auto& sprite : gBoardSprites())
        if (sprite) sprite->removeFromParent();
    const char* rowsTopFirst[] = {"2.........", "2340123401", "0123401231"};
    std::vector<int> cells(kNumTotalGems, kCellEmpty);
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < kBoardWidth; ++x)
            if (rowsTopFirst[r][x] != '.') cells[boardIndex(x, 2 - r)] = rowsTopFirst[r][x] - '0';
    restoreBoard(cells);
    gCurrentWidth() = kBoardWidth;
    frames(2);

    const BoardCursor& cursor = classic->boardCursor();
    key(SDLK_UP); // shows the cursor
    while (cursor.column() < kBoardWidth - 1) key(SDLK_RIGHT);
    while (cursor.row() > 0) key(SDLK_DOWN);
    const int before = gScore();
    key(SDLK_RETURN);
    frames(60);
    ASSERT_EQ(gScore(), before + groupScore(2));
    ASSERT_EQ(gCurrentWidth(), kBoardWidth - 1);
    ASSERT_FALSE(gIsGameOver());
    EXPECT_EQ(cursor.column(), kBoardWidth - 2);
    EXPECT_TRUE(cursor.isShown());
    sugar::Sprite* gem = gBoardSprites()[boardIndex(kBoardWidth - 2, 0)].get();
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->getBoundingBox().containsPoint(
        gem->getParent()->convertToNodeSpace(cursor.cellCentre())))
        << "the frame stands on the new last column";
    key(SDLK_LEFT);
    EXPECT_EQ(cursor.column(), kBoardWidth - 3);
}

// The classic brush panel is a menu, not a dialog, and takes the keys as dialogs do: Tab gives
// its items a visible focus, the arrows move it, Enter picks the colour and hands the arrows
// back to the board's cursor, whose Enter paints the gem; Escape closes the panel as its close
// item would.
TEST_F(KeyboardTest, TheBrushPanelTakesTabArrowsAndEnterAndEscapeClosesIt) {
    GameData::getInstance()->setPropCount(5);
    director()->replaceScene(GameScene::scene(false));
    frames(300);
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr);
    classic->onPropClicked(nullptr, 0);
    frames(60);
    ASSERT_TRUE(classic->isPropMode());
    const MenuFocus& focus = classic->propFocus();
    EXPECT_EQ(focus.focused(), nullptr);
    key(SDLK_TAB);
    ASSERT_NE(focus.focused(), nullptr);
    EXPECT_TRUE(focus.isShown());
    EXPECT_EQ(focus.focused()->getTag(), 0);
    key(SDLK_RIGHT);
    key(SDLK_RIGHT);
    EXPECT_EQ(focus.focused()->getTag(), 2);
    key(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focus.focused()->getTag(), 1);
    key(SDLK_RETURN);
    EXPECT_EQ(classic->selectedColour(), 1);
    EXPECT_EQ(focus.focused(), nullptr);
    EXPECT_FALSE(focus.isShown());

    // The arrows are the board's again: the cursor goes to a gem of another colour and Enter
    // paints it.
    int target = -1;
    for (int cell = 0; cell < kNumTotalGems && target < 0; ++cell)
        if (gBoard()[cell] >= 0 && gBoard()[cell] != 1) target = cell;
    ASSERT_GE(target, 0);
    const BoardCursor& cursor = classic->boardCursor();
    key(SDLK_UP); // shows the cursor
    while (cursor.column() < target % kBoardWidth) key(SDLK_RIGHT);
    while (cursor.column() > target % kBoardWidth) key(SDLK_LEFT);
    while (cursor.row() < target / kBoardWidth) key(SDLK_UP);
    while (cursor.row() > target / kBoardWidth) key(SDLK_DOWN);
    key(SDLK_RETURN);
    EXPECT_EQ(gBoard()[target], 1);
    EXPECT_FALSE(classic->isPropMode());
    EXPECT_EQ(GameData::getInstance()->getPropCount(), 5 - kBrushPrice);

    // Escape on the open panel closes it, and is not Back (no pause dialog).
    frames(60);
    classic->onPropClicked(nullptr, 0);
    frames(60);
    ASSERT_TRUE(classic->isPropMode());
    key(SDLK_TAB);
    key(SDLK_ESCAPE);
    EXPECT_FALSE(classic->isPropMode());
    EXPECT_FALSE(focus.isShown());
    frames(2);
    for (sugar::Node* child : classic->getChildren())
        EXPECT_EQ(dynamic_cast<PauseLayer*>(child), nullptr);
}

// On the classic board Escape is Back, which opens the pause dialog; a second Escape closes it as
// its close pill would (the game goes on underneath, no second dialog).
TEST_F(KeyboardTest, EscapeOpensThePauseDialogAndASecondEscapeClosesIt) {
    director()->replaceScene(GameScene::scene(false));
    frames(300);
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr);
    auto pauseDialogs = [&] {
        int count = 0;
        for (sugar::Node* child : classic->getChildren())
            if (dynamic_cast<PauseLayer*>(child)) ++count;
        return count;
    };
    key(SDLK_ESCAPE);
    frames(30);
    ASSERT_EQ(pauseDialogs(), 1);
    key(SDLK_ESCAPE);
    frames(2);
    EXPECT_EQ(pauseDialogs(), 0);
    EXPECT_EQ(director()->getRunningScene()->getChildren().front(), classic);
}

TEST_F(KeyboardTest, EscapeWithNoDialogIsBack) {
    // Back on the main menu asks the program to end.
    int quits = 0;
    sugar::Application::setQuitHandler([&] { ++quits; });
    key(SDLK_ESCAPE);
    sugar::Application::setQuitHandler(nullptr);
    EXPECT_EQ(quits, 1);
}

} // namespace
