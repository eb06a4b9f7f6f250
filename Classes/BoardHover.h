// The hover preview over a board (the classic board and the adventure board): with a desktop
// mouse the group under the pointer is lit and the points its pop would score shown above it.
// The scenes say which cells and how many points, from their own rules; this only draws. The
// stored key kEnabledKey (on unless set false) turns the preview off.
#pragma once

#include "engine/base/Ref.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <utility>
#include <vector>

class BoardHover {
public:
    static constexpr const char* kEnabledKey = "hoverPreview";
    // Whether the player left the preview on.
    static bool enabled();
    // Turns the preview off or on (the H key on a board), keeps that and says so in a toast
    // on `screen`; the group under the pointer goes dark or is lit at once.
    static void toggle(sugar::Node* screen);

    // A board of `cellSize`-point cells, the cell (0, 0) at the bottom left of `board`'s own
    // space; the points are written with the digit atlas `digits` (glyphs of that size, from
    // `firstChar` on).
    void attach(sugar::Node* board, float cellSize, const std::string& digits, float glyphWidth,
                float glyphHeight, char32_t firstChar);
    // Lights the cells (column, row) and shows `points` above the group's highest cell, with
    // the sprite frame `special` beside them when the pop would leave that special piece.
    void show(const std::vector<std::pair<int, int>>& cells, int points,
              const std::string& special = "");
    void hide();
    // Told every frame whether the board takes taps: when it takes them again (a pop settled,
    // a dialog or a banner over `screen` went), the group under a pointer that stayed where it
    // was is lit again.
    void boardReady(bool ready, const sugar::KeypadDelegate* screen);

    bool isShown() const;
    const std::vector<std::pair<int, int>>& cells() const { return cells_; }
    // The points shown ("" when hidden).
    std::string pointsText() const;
    // The special piece's frame shown ("" for none).
    const std::string& special() const { return specialName_; }

private:
    void place();

    sugar::RefPtr<sugar::Node> board_;
    sugar::RefPtr<sugar::DrawNode> light_;
    sugar::RefPtr<sugar::Label> points_;
    sugar::RefPtr<sugar::Sprite> special_;
    std::string specialName_;
    std::vector<std::pair<int, int>> cells_;
    float cell_ = 0;
    int points_shown_ = -1;
    bool ready_ = false;
};
