/*
 * Moves a keyboard focus over menu items and presses the focused one. Each key handled gathers the
 * reachable items afresh, finds the focused item among them by pointer, and then either steps with
 * `nextFocus()` or activates. No index is stored, so items may be hidden, disabled or removed
 * between keys. One frame node is shared and moved from item to item.
 */
#include "Classes/MenuFocus.h"

#include <algorithm>

namespace {

// Above the item's own pictures.
constexpr int kFrameZOrder = 100;
constexpr float kFrameWidth = 2;
// The frame stands this far outside the item.
constexpr float kFrameMargin = 3;

// Shown on screen: it and every parent visible.
bool isShownNode(const sugar::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

} // namespace

int nextFocus(int at, int step, int count) {
    if (count <= 0) return -1;
    if (at < 0) return step > 0 ? 0 : count - 1;
    // The second `+ count` is for steps back, as `%` keeps the sign in C++: from 0 by -1 among 3,
    // -1 % 3 is -1, plus 3 is 2, the last place.
    return ((at + step) % count + count) % count;
}

void drawFocusFrame(sugar::DrawNode* node, const sugar::Rect& r, float w) {
    const sugar::Color4F white(1, 1, 1, 0.9f);
    const float x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    node->drawSolidRect({x0, y0}, {x1, y0 + w}, white);
    node->drawSolidRect({x0, y1 - w}, {x1, y1}, white);
    // The side bars stop where the top and bottom bars begin. The white is slightly transparent,
    // so overlapping corners would look brighter.
    node->drawSolidRect({x0, y0 + w}, {x0 + w, y1 - w}, white);
    node->drawSolidRect({x1 - w, y0 + w}, {x1, y1 - w}, white);
}

std::vector<sugar::MenuItem*> MenuFocus::reachable(std::initializer_list<sugar::Menu*> menus) {
    std::vector<sugar::MenuItem*> items;
    for (sugar::Menu* menu : menus) {
        // The parents are checked once for the whole menu; its direct children then need only
        // their own flags.
        if (!menu || !menu->isEnabled() || !isShownNode(menu)) continue;
        for (sugar::Node* child : menu->getChildren())
            if (auto* item = dynamic_cast<sugar::MenuItem*>(child))
                if (item->isVisible() && item->isEnabled()) items.push_back(item);
    }
    return items;
}

bool MenuFocus::keyPressed(sugar::Key key, bool shift, std::initializer_list<sugar::Menu*> menus) {
    using sugar::Key;
    int step = 0;
    if (key == Key::Tab)
        step = shift ? -1 : 1;
    else if (key == Key::Down || key == Key::Right)
        step = 1;
    else if (key == Key::Up || key == Key::Left)
        step = -1;
    else if (key != Key::Enter && key != Key::Space)
        return false;
    const std::vector<sugar::MenuItem*> items = reachable(menus);
    if (items.empty()) return false;
    auto at = std::find(items.begin(), items.end(), focused_.get());
    if (step != 0) {
        // A focused item that can no longer be reached counts as no focus, so the next step starts
        // from the first or last item.
        const int from = at == items.end() ? -1 : static_cast<int>(at - items.begin());
        focus(items[size_t(nextFocus(from, step, static_cast<int>(items.size())))]);
        return true;
    }
    // The handler may take the menu away: the item outlives the call.
    sugar::RefPtr<sugar::MenuItem> pressed = at == items.end() ? items.front() : *at;
    // Cleared before the handler runs, so it finds the item without its pressed look or frame and
    // may itself set up a new focus.
    clear();
    pressed->activate();
    return true;
}

void MenuFocus::focus(sugar::MenuItem* item) {
    if (focused_ && focused_ != item) focused_->unselected();
    focused_ = item;
    item->selected();
    if (!frame_) frame_ = sugar::DrawNode::create();
    frame_->clear();
    // The frame is drawn in the item's own coordinates and again for each item, as sizes differ:
    // 100 by 40 gives a rectangle from (-3, -3) to (103, 43).
    const sugar::Size size = item->getContentSize();
    drawFocusFrame(frame_.get(),
                   sugar::Rect(-kFrameMargin, -kFrameMargin, size.width + 2 * kFrameMargin,
                               size.height + 2 * kFrameMargin),
                   kFrameWidth);
    // A node has one parent at a time, so the frame leaves the old item first; `frame_` keeps it
    // alive in between.
    if (frame_->getParent() != item) {
        frame_->removeFromParent();
        item->addChild(frame_, kFrameZOrder);
    }
    frame_->setVisible(true);
}

bool MenuFocus::isShown() const {
    return focused_ && frame_ && frame_->getParent() == focused_.get() && isShownNode(frame_.get());
}

void MenuFocus::clear() {
    if (focused_) focused_->unselected();
    focused_ = nullptr;
    if (frame_) frame_->removeFromParent();
}
