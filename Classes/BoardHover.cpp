/*
 * Draws a light over a group of cells with a number, and optionally a sprite, above it. attach
 * builds the light and the number, show fills them, and hide resets the stored state that show
 * compares against to skip repeated work. place() hangs the nodes back in the board when they have
 * lost it as parent. toggle and boardReady draw no preview themselves: they ask the input router
 * to report the pointer again, which leaves the choice of show or hide to whoever hears it.
 */
#include "Classes/BoardHover.h"

#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "engine/input/InputRouter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/Director.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/DigitLabel.h"

#include <algorithm>

namespace {

// Over the pieces, under the keyboard's cursor frame.
constexpr int kLightZOrder = 490;
constexpr int kPointsZOrder = 491;
// How long the switch's toast stays.
constexpr float kToastSeconds = 1.0f;

} // namespace

bool BoardHover::enabled() {
    return sugar::UserDefault::getInstance()->getBoolForKey(kEnabledKey, true);
}

void BoardHover::toggle(sugar::Node* screen) {
    const bool on = !enabled();
    // Stored before hoverAgain below, so whoever answers the repeated hover already reads the new
    // value.
    sugar::UserDefault::getInstance()->setBoolForKey(kEnabledKey, on);
    Toast::show(screen, localizedText(on ? "desktop_hover_on" : "desktop_hover_off"),
                kToastSeconds);
    // The screen asks the setting again where the pointer is.
    sugar::Director::getInstance()->getInputRouter()->hoverAgain();
}

void BoardHover::boardReady(bool ready, const sugar::KeypadDelegate* screen) {
    // Only while the screen is the one that hears the pointer.
    ready = ready && sugar::Director::getInstance()->getKeypadDispatcher()->newest() == screen;
    // Reacts to the change from not ready to ready, not to the state: ready on ten frames in a row
    // asks for one new hover.
    if (ready && !ready_) sugar::Director::getInstance()->getInputRouter()->hoverAgain();
    ready_ = ready;
}

void BoardHover::attach(sugar::Node* board, float cellSize, const std::string& digits,
                        float glyphWidth, float glyphHeight, char32_t firstChar) {
    board_ = board;
    cell_ = cellSize;
    cells_.clear();
    light_ = sugar::DrawNode::create();
    light_->setVisible(false);
    points_ = sugar::DigitLabel::create("", digits, glyphWidth, glyphHeight, firstChar);
    // Anchored at the bottom centre, so the number stands on the position given in show.
    points_->setAnchorPoint(sugar::Vec2(0.5f, 0));
    points_->setVisible(false);
    place();
}

void BoardHover::place() {
    // A new stage empties the board's layer: the preview goes back on top.
    if (!board_) return;
    if (light_->getParent() != board_.get()) {
        light_->removeFromParent();
        board_->addChild(light_, kLightZOrder);
    }
    if (points_->getParent() != board_.get()) {
        points_->removeFromParent();
        board_->addChild(points_, kPointsZOrder);
    }
    if (special_ && special_->getParent() != board_.get()) {
        special_->removeFromParent();
        board_->addChild(special_, kPointsZOrder);
    }
}

void BoardHover::show(const std::vector<std::pair<int, int>>& cells, int points,
                      const std::string& special) {
    if (!board_ || cells.empty()) {
        hide();
        return;
    }
    // Comes before the early return below, since isShown also needs the light to be a child of the
    // board; an unchanged preview is thus put back without being redrawn.
    place();
    // The pointer resting on the group it lit (heard again each time the board settles)
    // changes nothing on screen.
    if (isShown() && cells == cells_ && points == points_shown_ && special == specialName_) return;
    cells_ = cells;
    points_shown_ = points;
    light_->clear();
    const sugar::Color4F light(1, 1, 1, 0.35f);
    int top = cells.front().second, topColumn = cells.front().first;
    for (const auto& [column, row] : cells) {
        light_->drawSolidRect(sugar::Vec2(column * cell_, row * cell_),
                              sugar::Vec2((column + 1) * cell_, (row + 1) * cell_), light);
        // The strict comparison keeps the first cell found in the highest row. For (2,1), (3,2),
        // (4,2) that is column 3, row 2, so the number stands 3.5 cells across and 3 cells up.
        if (row > top) top = row, topColumn = column;
    }
    light_->setVisible(true);
    points_->setString(std::to_string(points));
    points_->setPosition((topColumn + 0.5f) * cell_, (top + 1) * cell_);
    points_->setVisible(true);
    if (special != specialName_) {
        if (special_) special_->removeFromParent();
        special_ = nullptr;
        specialName_ = special;
        if (!special.empty()) {
            special_ = sugar::Sprite::create(special);
            if (special_) {
                special_->setScale(0.5f);
                special_->setAnchorPoint(sugar::Vec2(0, 0));
                board_->addChild(special_, kPointsZOrder);
            } else {
                // Forgets the name of a frame that gave no sprite, so special() reports none and
                // the next show tries it again.
                specialName_.clear();
            }
        }
    }
    // Placed after the number's text is set, because its width decides where the sprite starts:
    // half that width plus 2 points right of the number's centre.
    if (special_)
        special_->setPosition(points_->getPosition().x + points_->getContentSize().width / 2 + 2,
                              points_->getPosition().y);
}

void BoardHover::hide() {
    cells_.clear();
    points_shown_ = -1;
    if (light_) light_->setVisible(false);
    if (points_) points_->setVisible(false);
    if (special_) special_->removeFromParent();
    special_ = nullptr;
    specialName_.clear();
}

bool BoardHover::isShown() const {
    return light_ && light_->isVisible() && light_->getParent() == board_.get();
}

std::string BoardHover::pointsText() const {
    return isShown() ? points_->getString() : std::string();
}
