/*
 * Turns key presses into a position on a grid of cells, and into a press and release at that
 * cell's centre. attach must come first: it stores the grid and builds a hidden frame. keyPressed
 * then moves the position, shows the frame and has place() hang it in the board. The position is
 * kept in whole cells, and points are worked out from it when the frame moves or a tap is sent.
 */
#include "Classes/BoardCursor.h"

#include "Classes/MenuFocus.h"

#include "engine/input/InputRouter.h"
#include "engine/platform/Director.h"
#include "engine/scene/DrawNode.h"

#include <algorithm>

namespace {

// Above the pieces and their effects.
constexpr int kFrameZOrder = 500;
constexpr float kFrameWidth = 2;

} // namespace

void BoardCursor::attach(sugar::Node* board, float cellSize, int columns, int rows) {
    board_ = board;
    cell_ = cellSize;
    columns_ = columns;
    rows_ = rows;
    // Starts just left of and below the middle: 10 columns give 10 / 2 - 1 = 4, and a single
    // column gives -1, raised to 0.
    column_ = std::max(0, columns / 2 - 1);
    row_ = std::max(0, rows / 2 - 1);
    frame_ = sugar::DrawNode::create();
    drawFocusFrame(frame_.get(), sugar::Rect(0, 0, cellSize, cellSize), kFrameWidth);
    frame_->setVisible(false);
    place();
}

void BoardCursor::setColumns(int columns) {
    // At least one column stays, so the clamp in keyPressed has a valid range and column_ cannot
    // become -1.
    columns_ = std::max(1, columns);
    column_ = std::min(column_, columns_ - 1);
    // Only moved: the frame goes back onto a new stage's board with the next key.
    moveFrame();
}

void BoardCursor::moveFrame() {
    if (frame_) frame_->setPosition(column_ * cell_, row_ * cell_);
}

bool BoardCursor::isShown() const {
    // The visible flag outlives removal from the board, so the parent is checked too.
    return frame_ && frame_->isVisible() && frame_->getParent() == board_.get();
}

sugar::Vec2 BoardCursor::cellCentre() const {
    if (!board_) return sugar::Vec2();
    return board_->convertToWorldSpace(
        sugar::Vec2((column_ + 0.5f) * cell_, (row_ + 0.5f) * cell_));
}

void BoardCursor::place() {
    if (!frame_) return;
    moveFrame();
    // A new stage empties the board's layer: the frame goes back on top.
    if (board_ && frame_->getParent() != board_.get()) {
        frame_->removeFromParent();
        board_->addChild(frame_, kFrameZOrder);
    }
}

bool BoardCursor::keyPressed(sugar::Key key) {
    if (!board_ || !frame_) return false;
    int dx = 0, dy = 0;
    switch (key) {
    case sugar::Key::Left:
        dx = -1;
        break;
    case sugar::Key::Right:
        dx = 1;
        break;
    case sugar::Key::Up:
        dy = 1;
        break;
    case sugar::Key::Down:
        dy = -1;
        break;
    case sugar::Key::Enter:
    case sugar::Key::Space: {
        frame_->setVisible(true);
        place();
        const sugar::Vec2 at = cellCentre();
        sugar::InputRouter* input = sugar::Director::getInstance()->getInputRouter();
        input->touchDown(kTouchId, at);
        input->touchUp(kTouchId, at);
        return true;
    }
    default:
        return false;
    }
    // The first key only shows where the cursor is.
    if (frame_->isVisible()) {
        column_ = std::clamp(column_ + dx, 0, columns_ - 1);
        row_ = std::clamp(row_ + dy, 0, rows_ - 1);
    }
    frame_->setVisible(true);
    place();
    return true;
}
