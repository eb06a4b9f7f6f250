// The keyboard's cursor over a board's cells (the classic board and the adventure board): the
// arrow keys move it, Enter or Space taps the cell under it. The tap goes through the input
// router as a touch of its own, so every rule of a tap holds (a dialog on top, a board still
// settling, an armed powerup). It shows as a white frame around the cell once a key moved it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/scene/DrawNode.h"

class BoardCursor {
public:
    // The touch id the cursor's taps use (the mouse is 0, fingers count up from 1).
    static constexpr int kTouchId = 99;

    // A board of `columns` x `rows` cells of `cellSize` points, the cell (0, 0) at the bottom
    // left of `board`'s own space; the frame is drawn in `board`.
    void attach(sugar::Node* board, float cellSize, int columns, int rows);
    // Arrows move (and show) the cursor, Enter and Space tap its cell; true when the key was
    // one of those. Before attach() nothing is used.
    bool keyPressed(sugar::Key key);
    // Limits the columns in play (the classic board closes up from the right).
    void setColumns(int columns);

    int column() const { return column_; }
    int row() const { return row_; }
    bool isShown() const;
    // The cell's centre in world points.
    sugar::Vec2 cellCentre() const;

private:
    void place();
    void moveFrame();

    sugar::RefPtr<sugar::Node> board_;
    sugar::RefPtr<sugar::DrawNode> frame_;
    float cell_ = 0;
    int columns_ = 0, rows_ = 0;
    int column_ = 0, row_ = 0;
};
