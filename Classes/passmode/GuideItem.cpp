/*
 * Holds the guide's step table and the arithmetic that turns one row into screen geometry and
 * touch decisions. A row goes from guideRow() through GuideItem::fromRow() into a GuideItem, whose
 * highlight() and handPoint() map board cells to the screen with a GuidePlacement. guideTouch()
 * then judges touches against that highlight, and layoutGuideBox() keeps the text box clear of it.
 * The functions keep no state between calls, so the caller tracks which step is current.
 */
#include "Classes/passmode/GuideItem.h"

#include "Classes/passmode/rules/LevelBoard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace passmode {

namespace {

// Levels count from 1 and steps from 0: level 4, step 1 is cell (4 - 1) * 5 + 1 = 16. There is no
// range check here, so callers must stay inside the table.
constexpr int cellOf(int level, int step) {
    return (level - 1) * kGuideSteps + step;
}

// Cells not assigned below stay null, which marks the end of a level's steps. Steps must therefore
// fill a level from 0 without gaps, because the guide stops at the first null.
constexpr std::array<const char*, kGuideLevels * kGuideSteps> makeGuides() {
    std::array<const char*, kGuideLevels * kGuideSteps> t{};
    // The first moves: a pair, then the specials a bigger group leaves and how to fire them.
    t[cellOf(1, 0)] = "1,3,5,1,1,3,5,2,1,1,1";
    t[cellOf(1, 1)] = "1,2,3,1,1,2,3,1,2,2,0";
    t[cellOf(1, 2)] = "0,0,0,0,0,0,0,0,0,3,0";
    t[cellOf(2, 0)] = "1,4,5,1,1,4,5,2,3,4,1";
    t[cellOf(2, 1)] = "1,4,4,1,1,4,4,2,1,5,1";
    t[cellOf(3, 0)] = "1,2,3,1,1,2,3,3,3,6,0";
    t[cellOf(3, 1)] = "1,2,2,1,1,2,2,3,1,7,0";
    t[cellOf(4, 0)] = "1,3,3,1,1,3,3,2,5,8,0";
    t[cellOf(4, 1)] = "1,3,2,1,1,3,2,2,1,9,0";
    // New pieces on the board.
    t[cellOf(6, 0)] = "1,3,6,1,1,3,6,3,1,10,1";
    t[cellOf(9, 0)] = "1,5,3,1,1,5,3,1,5,13,0";
    t[cellOf(21, 0)] = "1,3,4,1,1,3,4,1,2,18,1";
    // Each powerup when it unlocks: its button in the bottom bar, then a candy to use it on.
    t[cellOf(8, 0)] = "2,104,56,1,2,44,56,60,60,11,0";
    t[cellOf(8, 1)] = "1,1,3,1,1,1,3,1,1,12,0";
    t[cellOf(12, 0)] = "2,164,56,1,2,104,56,60,60,14,0";
    // Hand state 2 moves the guide on as soon as the cell is touched; the matching step of level 8
    // has state 1 and waits for the game to call next().
    t[cellOf(12, 1)] = "1,3,4,2,1,3,4,1,1,15,0";
    t[cellOf(16, 0)] = "2,220,56,1,2,160,56,60,60,16,0";
    t[cellOf(16, 1)] = "1,6,3,2,1,6,3,1,1,17,0";
    t[cellOf(23, 0)] = "2,278,56,1,2,218,56,60,60,19,0";
    t[cellOf(23, 1)] = "1,1,3,2,1,1,3,1,1,20,0";
    // A word at the start of each new group of levels.
    t[cellOf(41, 0)] = "0,0,0,0,0,0,0,0,0,21,0";
    t[cellOf(61, 0)] = "0,0,0,0,0,0,0,0,0,22,0";
    t[cellOf(81, 0)] = "0,0,0,0,0,0,0,0,0,23,0";
    t[cellOf(101, 0)] = "0,0,0,0,0,0,0,0,0,24,0";
    t[cellOf(121, 0)] = "0,0,0,0,0,0,0,0,0,25,0";
    t[cellOf(141, 0)] = "0,0,0,0,0,0,0,0,0,26,0";
    t[cellOf(1001, 0)] = "0,0,0,0,0,0,0,0,0,1001,0";
    t[cellOf(1002, 0)] = "0,0,0,0,0,0,0,0,0,1002,0";
    t[cellOf(1003, 0)] = "0,0,0,0,0,0,0,0,0,1003,0";
    t[cellOf(1004, 0)] = "0,0,0,0,0,0,0,0,0,1004,0";
    return t;
}

} // namespace

const std::array<const char*, kGuideLevels* kGuideSteps> guides = makeGuides();

const char* guideRow(int level, int step) {
    // The step limit matters as much as the level limit: level 1, step 5 would otherwise land on
    // cell 5, the first step of level 2.
    if (level < 1 || level > kGuideLevels || step < 0 || step >= kGuideSteps) return nullptr;
    const char* row = guides[cellOf(level, step)];
    return row && *row ? row : nullptr;
}

sugar::Vec2 GuidePlacement::xyToBoxPos(int x, int y) const {
    // Half a cell is taken off in board points, before scaling. With itemSize 35, board point
    // (17.5, 17.5) lands exactly on lb at any scale.
    return (LevelBoard::xyToBoxPos(x, y) - sugar::Vec2(itemSize / 2, itemSize / 2)) * scale + lb;
}

GuideItem GuideItem::fromRow(const char* row) {
    int fields[11] = {};
    // atoi stops at the comma and strchr finds the next field. A null or short row ends the loop
    // early and leaves the other fields 0.
    for (int i = 0; row && i < 11; ++i) {
        fields[i] = std::atoi(row);
        row = std::strchr(row, ',');
        if (row) ++row;
    }
    GuideItem item;
    item.handVisible = fields[0];
    item.handX = fields[1];
    item.handY = fields[2];
    item.handState = fields[3];
    item.clipVisible = fields[4];
    item.clipX = fields[5];
    item.clipY = fields[6];
    item.clipWidth = fields[7];
    item.clipHeight = fields[8];
    item.textId = fields[9];
    item.textPos = fields[10];
    return item;
}

std::string GuideItem::textKey() const {
    return "guide_" + std::to_string(textId);
}

std::string GuideItem::pictureName() const {
    return "share/yd1/" + std::to_string(textId) + ".png";
}

sugar::Rect GuideItem::highlight(const GuidePlacement& placement) const {
    if (clipVisible == 1) {
        sugar::Vec2 from = placement.xyToBoxPos(clipX, clipY);
        // The far corner is the lower-left corner of the cell one past the highlight, so the size
        // already includes the board's scale.
        sugar::Vec2 to = placement.xyToBoxPos(clipX + clipWidth, clipY + clipHeight);
        return sugar::Rect(from, sugar::Size(to.x - from.x, to.y - from.y));
    }
    if (clipVisible == 2)
        return sugar::Rect(float(clipX), float(clipY), float(clipWidth), float(clipHeight));
    return sugar::Rect();
}

bool GuideItem::inHighlight(sugar::Vec2 point, const GuidePlacement& placement) const {
    // Needed because highlight() returns an empty rectangle at the origin for other modes, and a
    // touch exactly there could count as inside.
    if (clipVisible != 1 && clipVisible != 2) return false;
    return highlight(placement).containsPoint(point);
}

sugar::Vec2 GuideItem::handPoint(const GuidePlacement& placement) const {
    // For a board cell this is the middle of its left edge: the lower-left corner raised by half
    // the scaled cell height.
    if (handVisible == 1)
        return placement.xyToBoxPos(handX, handY) +
               sugar::Vec2(0, placement.itemSize * placement.scale / 2);
    return sugar::Vec2(float(handX), float(handY));
}

GuideTouch guideTouch(const GuideItem* step, sugar::Vec2 point, const GuidePlacement& placement) {
    if (!step) return {};
    if (!step->hasHand()) return {true, true};
    if (!step->inHighlight(point, placement)) return {true, false};
    return {false, step->clipVisible == 2 || step->handState == 2};
}

float guideWrapWidth(const std::optional<sugar::Size>& picture) {
    // 240 is the 280 box width less 20 on each side. A picture 60 wide takes 70 with its gap,
    // leaving 170 for the text.
    return picture ? 240 - (picture->width + 10) : 240;
}

GuideBox layoutGuideBox(const GuideItem& step, sugar::Size label,
                        const std::optional<sugar::Size>& picture, sugar::Size screen,
                        const std::optional<sugar::Rect>& highlight) {
    GuideBox box;
    const float w = GuideBox::kBoxWidth;
    if (picture) {
        const float h =
            std::max(GuideBox::kMinBoxHeight, std::max(label.height, picture->height) + 40);
        box.size = sugar::Size(w, h);
        // With a picture 60 wide its centre is at 225 and the label's at 105, so text wrapped at
        // 170 spans 20 to 190 and the picture 195 to 255.
        box.pictureCentre = sugar::Vec2(w - 20 - (picture->width / 2 + 5), h / 2);
        box.labelCentre = sugar::Vec2((w - (picture->width + 10)) / 2, h / 2);
    } else {
        const float h = std::max(GuideBox::kMinBoxHeight, label.height + 40);
        box.size = sugar::Size(w, h);
        box.labelCentre = sugar::Vec2(w / 2, h / 2);
    }
    // On a screen 480 high, a box of height 140 spans 80 to 220 at the bottom or 310 to 450 at the
    // top.
    const sugar::Vec2 bottom(screen.width / 2, box.size.height / 2 + 80);
    const sugar::Vec2 top(screen.width / 2, screen.height - box.size.height / 2 - 30);
    if (step.textPos == 1) {
        box.centre = bottom;
        box.promptCentre = sugar::Vec2(screen.width / 2, screen.height - 120);
    } else {
        box.centre = top;
        box.promptCentre = sugar::Vec2(screen.width / 2, 120);
    }
    // Nothing is highlighted, so the box can sit mid-screen; the prompt keeps the place textPos
    // gave it.
    if (step.clipVisible == 0) {
        box.centre = sugar::Vec2(screen.width / 2, screen.height / 2);
        return box;
    }
    if (!highlight) return box;
    auto covers = [&](sugar::Vec2 centre) {
        return highlight->intersects(sugar::Rect(centre.x - box.size.width / 2,
                                                 centre.y - box.size.height / 2, box.size.width,
                                                 box.size.height));
    };
    if (!covers(box.centre)) return box;
    const sugar::Vec2 other = step.textPos == 1 ? top : bottom;
    if (!covers(other)) {
        box.centre = other;
        return box;
    }
    constexpr float kGap = 6;
    // Reached when both ends would cover the highlight. On a screen 480 high with a highlight from
    // 100 to 330, there is 150 above and 100 below, so a 140 box is centred at 330 + 6 + 70 = 406.
    // Equal room goes above.
    const bool above = screen.height - highlight->maxY() >= highlight->minY();
    box.centre.y = above ? highlight->maxY() + kGap + box.size.height / 2
                         : highlight->minY() - kGap - box.size.height / 2;
    return box;
}

} // namespace passmode
