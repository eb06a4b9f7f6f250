// The tutorial guide's steps: the fixed table of the guided levels and one step read from it,
// with where its highlight, hand and text box go on the screen. Plain data, so the guide layer
// only has to place its sprites and the rules can be checked without a screen.
#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <optional>
#include <string>

namespace passmode {

constexpr int kGuideLevels = 1005;
constexpr int kGuideSteps = 5;

// One cell per level and step, at (level - 1) * kGuideSteps + step: null when the level has no
// such step, else a row of 11 comma-separated integers read by GuideItem::fromRow.
extern const std::array<const char*, kGuideLevels * kGuideSteps> guides;

// The row of a level's step; null for an empty cell or a level or step outside the table.
const char* guideRow(int level, int step);

// Where the board lies on the screen, for turning board cells into screen points.
struct GuidePlacement {
    float scale = 1;     // the board's scale
    sugar::Vec2 lb;      // the board's lower-left corner on the screen
    float itemSize = 35; // a cell's size in board points

    // The screen point of cell (x, y): its lower-left corner when itemSize is the cell size.
    sugar::Vec2 xyToBoxPos(int x, int y) const;
};

struct GuideItem {
    int handVisible = 0; // 0 no hand, 1 at a board cell, 2 at a screen point
    int handX = 0, handY = 0;
    int handState = 0;   // 2: a touch in the highlight moves on at once; else the move must end
    int clipVisible = 0; // 0 no highlight, 1 in board cells, 2 in screen points
    int clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    int textId = 0;  // the text guide_<textId> and the picture share/yd1/<textId>.png
    int textPos = 0; // 0 text box at the top, 1 at the bottom

    // The 11 fields in order, each read like C's atoi; missing fields stay 0.
    static GuideItem fromRow(const char* row);

    bool hasHand() const { return handVisible > 0; }
    // The key of the step's text and the file of its optional picture.
    std::string textKey() const;
    std::string pictureName() const;
    // The highlighted rectangle on the screen; empty (at the origin) without a highlight.
    sugar::Rect highlight(const GuidePlacement& placement) const;
    // Whether a screen point lies in the highlight (edges included); never without one.
    bool inHighlight(sugar::Vec2 point, const GuidePlacement& placement) const;
    // The point the hand's fingertip (its top-left corner) touches.
    sugar::Vec2 handPoint(const GuidePlacement& placement) const;
};

// What the guide does with a touch that begins while a step is shown.
struct GuideTouch {
    bool taken = false;   // swallowed: the game underneath never sees it
    bool advance = false; // the guide shows its next step (or ends) at once
    bool operator==(const GuideTouch&) const = default;
};
// No step: the touch goes on to the game. A step without a hand: any tap moves on and is
// taken. A step with a hand: a touch outside the highlight is taken and does nothing; inside,
// it goes on to the game, and moves the guide on at once for a screen highlight or hand state 2
// (otherwise the game calls next() once the move has been played out).
GuideTouch guideTouch(const GuideItem* step, sugar::Vec2 point, const GuidePlacement& placement);

// The text box of a step: always kBoxWidth wide and at least kMinBoxHeight high, the label
// wrapped to leave room for the picture on the right.
struct GuideBox {
    static constexpr float kBoxWidth = 280;
    static constexpr float kMinBoxHeight = 140;

    sugar::Size size;
    sugar::Vec2 centre;        // the box's centre on the screen
    sugar::Vec2 labelCentre;   // in the box
    sugar::Vec2 pictureCentre; // in the box, when there is a picture
    sugar::Vec2 promptCentre;  // the blinking continue prompt on the screen
};
// The width the step's text wraps at, with or without a picture of that size.
float guideWrapWidth(const std::optional<sugar::Size>& picture);
// The box around a label of `label` size (wrapped at guideWrapWidth) and the picture, on a
// screen of `screen` size. A box that would cover the step's `highlight` (screen points) goes
// to the other side of it: the other end of the screen, or else right beyond the highlight on
// its roomier side.
GuideBox layoutGuideBox(const GuideItem& step, sugar::Size label,
                        const std::optional<sugar::Size>& picture, sugar::Size screen,
                        const std::optional<sugar::Rect>& highlight = std::nullopt);

} // namespace passmode
