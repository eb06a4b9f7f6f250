// The tutorial guide's table and steps: what each step highlights and points at, what it does
// with a touch, how its text box is laid out, and that the guided levels' boards hold the
// groups and candies the guide points at.
#include "Classes/passmode/GuideItem.h"
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "Classes/passmode/rules/LevelBoard.h"

#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Localization.h"
#include "engine/tilemap/TmxParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

using passmode::GuideItem;
using passmode::GuidePlacement;
using passmode::GuideTouch;
using sugar::Rect;
using sugar::Size;
using sugar::Vec2;

namespace {

GuideItem step(int level, int s) {
    const char* row = passmode::guideRow(level, s);
    EXPECT_NE(row, nullptr) << "level " << level << " step " << s;
    return GuideItem::fromRow(row);
}

// Every level and step that has a row.
std::vector<std::pair<int, int>> guidedSteps() {
    std::vector<std::pair<int, int>> steps;
    for (int level = 1; level <= passmode::kGuideLevels; ++level)
        for (int s = 0; s < passmode::kGuideSteps; ++s)
            if (passmode::guideRow(level, s)) steps.emplace_back(level, s);
    return steps;
}

} // namespace

TEST(GuideTable, HoldsTheGuidedLevelsAndNothingElse) {
    const std::vector<std::pair<int, int>> expected = {
        {1, 0},   {1, 1},   {1, 2},    {2, 0},    {2, 1},    {3, 0},   {3, 1},  {4, 0},
        {4, 1},   {6, 0},   {8, 0},    {8, 1},    {9, 0},    {12, 0},  {12, 1}, {16, 0},
        {16, 1},  {21, 0},  {23, 0},   {23, 1},   {41, 0},   {61, 0},  {81, 0}, {101, 0},
        {121, 0}, {141, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1004, 0}};
    EXPECT_EQ(guidedSteps(), expected);
    EXPECT_STREQ(passmode::guideRow(1, 0), "1,3,5,1,1,3,5,2,1,1,1");
    EXPECT_STREQ(passmode::guideRow(23, 0), "2,278,56,1,2,218,56,60,60,19,0");
    EXPECT_STREQ(passmode::guideRow(1004, 0), "0,0,0,0,0,0,0,0,0,1004,0");
    // Outside the table there is nothing, and nothing is read past it.
    for (auto [level, s] : {std::pair{0, 0}, {-3, 1}, {1006, 0}, {1, 5}, {1, -1}, {5, 0}})
        EXPECT_EQ(passmode::guideRow(level, s), nullptr) << level << " " << s;
}

TEST(GuideTable, StepsReadTheirElevenFieldsInOrder) {
    GuideItem item = step(8, 0);
    EXPECT_EQ(item.handVisible, 2);
    EXPECT_EQ(item.handX, 104);
    EXPECT_EQ(item.handY, 56);
    EXPECT_EQ(item.handState, 1);
    EXPECT_EQ(item.clipVisible, 2);
    EXPECT_EQ(item.clipX, 44);
    EXPECT_EQ(item.clipY, 56);
    EXPECT_EQ(item.clipWidth, 60);
    EXPECT_EQ(item.clipHeight, 60);
    EXPECT_EQ(item.textId, 11);
    EXPECT_EQ(item.textPos, 0);

    // Fields read like atoi: junk is 0, missing fields stay 0, signs and spaces are taken.
    struct Case {
        const char* row;
        int handVisible, handX, textPos;
    };
    for (const Case& c : {Case{"", 0, 0, 0}, Case{"2", 2, 0, 0}, Case{"x,7", 0, 7, 0},
                          Case{" 1, -4,0,0,0,0,0,0,0,0,9", 1, -4, 9},
                          Case{"1,2,3,4,5,6,7,8,9,10,11,12,13", 1, 2, 11}}) {
        GuideItem r = GuideItem::fromRow(c.row);
        EXPECT_EQ(r.handVisible, c.handVisible) << c.row;
        EXPECT_EQ(r.handX, c.handX) << c.row;
        EXPECT_EQ(r.textPos, c.textPos) << c.row;
    }
    EXPECT_EQ(GuideItem::fromRow(nullptr).textId, 0);
}

TEST(GuideTable, HighlightAndHandLandOnTheirCellsOrScreenPoints) {
    // A board at half scale whose lower-left corner is at (10, 40).
    const GuidePlacement board{0.5f, Vec2(10, 40), 35};
    EXPECT_EQ(board.xyToBoxPos(0, 0), Vec2(10, 40));
    EXPECT_EQ(board.xyToBoxPos(3, 5), Vec2(10 + 52.5f, 40 + 87.5f));

    // Level 1: the 2 x 1 cells from (3, 5); the fingertip on the middle of the cell's left edge.
    GuideItem first = step(1, 0);
    EXPECT_EQ(first.highlight(board), Rect(62.5f, 127.5f, 35, 17.5f));
    EXPECT_EQ(first.handPoint(board), Vec2(62.5f, 127.5f + 8.75f));
    // Level 8: a screen rectangle from (44, 56) to (104, 116), the hand at a screen point.
    GuideItem lollipop = step(8, 0);
    EXPECT_EQ(lollipop.highlight(board), Rect(44, 56, 60, 60));
    EXPECT_EQ(lollipop.handPoint(board), Vec2(104, 56));
    // A text step highlights nothing, not even the corner of the screen.
    GuideItem text = step(41, 0);
    EXPECT_EQ(text.highlight(board), Rect());
    EXPECT_FALSE(text.inHighlight(Vec2(0, 0), board));
}

TEST(GuideTable, TouchesAreFilteredByTheStepShown) {
    const GuidePlacement board{1, Vec2(0, 0), 35};
    auto cell = [](int x, int y) { return Vec2((x + 0.5f) * 35, (y + 0.5f) * 35); };
    const GuideTouch pass{false, false}, block{true, false}, tapOn{true, true}, passOn{false, true};
    const GuideItem l1s0 = step(1, 0), l1s2 = step(1, 2), l8s0 = step(8, 0), l8s1 = step(8, 1),
                    l12s1 = step(12, 1), l41 = step(41, 0);
    struct Case {
        const char* what;
        const GuideItem* shown;
        Vec2 at;
        GuideTouch expected;
    };
    const Case cases[] = {
        {"no step: the game has it", nullptr, cell(0, 0), pass},
        {"level 1: the block goes to the board and waits", &l1s0, cell(4, 5), pass},
        {"level 1: the block's edge counts", &l1s0, Vec2(3 * 35, 5 * 35), pass},
        {"level 1: another cell is blocked", &l1s0, cell(5, 5), block},
        {"level 1: the cell above is blocked", &l1s0, cell(3, 6), block},
        {"level 1, text step: any tap moves on", &l1s2, cell(8, 8), tapOn},
        {"level 8: the button moves on and gets the touch", &l8s0, Vec2(74, 86), passOn},
        {"level 8: beside the button is blocked", &l8s0, Vec2(105, 86), block},
        {"level 8, cell (1, 3) waits for the move", &l8s1, cell(1, 3), pass},
        {"level 12, hand state 2: moves on and the board gets it", &l12s1, cell(3, 4), passOn},
        {"level 12, hand state 2: elsewhere still blocked", &l12s1, cell(3, 5), block},
        {"level 41: the first tap anywhere", &l41, Vec2(1, 1), tapOn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passmode::guideTouch(c.shown, c.at, board), c.expected) << c.what;
}

TEST(GuideTable, TextBoxMakesRoomForThePicture) {
    const Size screen(320, 480);
    EXPECT_EQ(passmode::guideWrapWidth(std::nullopt), 240);
    EXPECT_EQ(passmode::guideWrapWidth(Size(100, 80)), 130);

    const GuideItem top = step(1, 1), bottom = step(1, 0), centred = step(1, 2);
    struct Case {
        const char* what;
        const GuideItem* item;
        Size label;
        std::optional<Size> picture;
        Size box;
        Vec2 centre, labelCentre, promptCentre;
    };
    const Case cases[] = {
        {"short text, no picture: at least 140 high", &top, Size(200, 40), std::nullopt,
         Size(280, 140), Vec2(160, 480 - 70 - 30), Vec2(140, 70), Vec2(160, 120)},
        {"long text grows the box", &bottom, Size(240, 150), std::nullopt, Size(280, 190),
         Vec2(160, 95 + 80), Vec2(140, 95), Vec2(160, 480 - 120)},
        {"a tall picture sets the height", &top, Size(130, 60), Size(100, 130), Size(280, 170),
         Vec2(160, 480 - 85 - 30), Vec2(85, 85), Vec2(160, 120)},
        {"no highlight: the box is centred", &centred, Size(240, 30), std::nullopt, Size(280, 140),
         Vec2(160, 240), Vec2(140, 70), Vec2(160, 120)},
    };
    for (const Case& c : cases) {
        passmode::GuideBox box = passmode::layoutGuideBox(*c.item, c.label, c.picture, screen);
        EXPECT_EQ(box.size, c.box) << c.what;
        EXPECT_EQ(box.centre, c.centre) << c.what;
        EXPECT_EQ(box.labelCentre, c.labelCentre) << c.what;
        EXPECT_EQ(box.promptCentre, c.promptCentre) << c.what;
    }
    passmode::GuideBox withPicture =
        passmode::layoutGuideBox(top, Size(130, 60), Size(100, 130), screen);
    EXPECT_EQ(withPicture.pictureCentre, Vec2(280 - 20 - 55, 85));
}

TEST(GuideTable, EveryStepHasItsTextInBothLanguages) {
    sugar::EngineContext engine;
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(WUNDO_RESOURCES);
    ASSERT_TRUE(files->loadFilenameLookup("fileLookup.plist"));
    for (const char* lang : {"en", "zh"}) {
        auto* texts = sugar::Localization::getInstance();
        ASSERT_TRUE(texts->load(lang));
        EXPECT_TRUE(texts->has("guide_continue")) << lang;
        for (auto [level, s] : guidedSteps()) {
            const std::string key = step(level, s).textKey();
            EXPECT_TRUE(texts->has(key)) << lang << ": " << key;
        }
    }
}

// The boards of the guided levels hold what the guide points at: a highlighted block of cells
// is exactly the group of the candy under the hand (so a tap there pops the whole block and
// nothing more), and a single highlighted cell after a powerup's button holds a plain candy
// the powerup can act on. Later steps lie below the earlier ones' blocks, so the first moves
// leave them where the map put them.
TEST(GuideTable, GuidedBoardsHoldWhatTheGuidePointsAt) {
    sugar::EngineContext engine;
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(WUNDO_RESOURCES);
    auto rows =
        passmode::LevelCatalogue::parse(files->readText("share/stage.xml"), "share/stage.xml");
    int checked = 0;
    for (auto [level, s] : guidedSteps()) {
        if (level >= static_cast<int>(rows.size())) continue; // beyond the shipped levels
        const GuideItem item = step(level, s);
        if (item.clipVisible != 1) continue;
        SCOPED_TRACE("level " + std::to_string(level) + " step " + std::to_string(s));
        const std::string name = "share/map/" + std::to_string(level) + ".tmx";
        auto map = sugar::TmxParser::parse(files->readText(name), name);
        ASSERT_TRUE(map.ok());
        passmode::LevelBoard board;
        ASSERT_TRUE(board.build(*map.map, passmode::levelColours(rows[level].candy)));

        ASSERT_EQ(item.handVisible, 1);
        EXPECT_GE(item.handX, item.clipX);
        EXPECT_LT(item.handX, item.clipX + item.clipWidth);
        EXPECT_GE(item.handY, item.clipY);
        EXPECT_LT(item.handY, item.clipY + item.clipHeight);
        const auto& piece = board.pieceAt(item.handX, item.handY);
        ASSERT_TRUE(board.isBoardCell(item.handX, item.handY) && piece);
        ASSERT_TRUE(piece->type >= 1 && piece->type <= 6) << piece->type;

        std::set<int> block;
        for (int x = item.clipX; x < item.clipX + item.clipWidth; ++x)
            for (int y = item.clipY; y < item.clipY + item.clipHeight; ++y)
                block.insert(passmode::cellCode(x, y));
        const bool powerupTarget =
            s > 0 && passmode::guideRow(level, 0) && step(level, 0).clipVisible == 2;
        if (powerupTarget) {
            EXPECT_EQ(block.size(), 1u);
            EXPECT_EQ(piece->stateIndex, 0);
        } else {
            auto group = passmode::findConnectedGems(board, item.handX, item.handY);
            EXPECT_EQ(std::set<int>(group.begin(), group.end()), block);
        }
        if (s > 0 && !powerupTarget) {
            const GuideItem before = step(level, s - 1);
            EXPECT_LT(item.clipY, before.clipY) << "below the block of the step before";
        }
        ++checked;
    }
    EXPECT_EQ(checked, 15);
}
