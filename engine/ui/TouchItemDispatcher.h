// Touchable items: nodes a screen registers under event ids (the level buttons of a map), and
// the touches the screen hands on to them. The screen keeps the touch itself (it may also
// scroll or page with it) and tells the dispatcher when a touch begins, when it counts as a
// tap and when it ends; the dispatcher finds the shown item under the touch (the last
// registered on top) and reports Began, Tapped and Ended to the listener with the item and its
// event id.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <functional>
#include <vector>

namespace sugar {

class Node;

// The steps of a touch on an item, as the listener hears them.
enum class TouchItemEvent { Began = 0, Tapped = 1, Ended = 2 };

class TouchItemDispatcher {
public:
    using Listener = std::function<void(Node* item, int eventId, TouchItemEvent event)>;

    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Registers the node under the event id. Items are kept with a reference until clear().
    void addItem(Node* item, int eventId);
    void clear();
    int itemCount() const { return static_cast<int>(items_.size()); }

    // The shown item whose rectangle holds the world point (the last registered wins where
    // items overlap), or null.
    Node* itemAt(const Vec2& worldPoint) const;
    // The event id of a registered item, -1 for anything else.
    int eventIdOf(const Node* item) const;

    // A touch began at the world point: the item under it (if any) takes the touch and is
    // reported as Began. Returns whether an item took it.
    bool touchBegan(const Vec2& worldPoint);
    // The touch counts as a tap: the item that took it is reported as Tapped.
    void tap();
    // The touch ended or was cancelled: the item that took it is reported as Ended and let go.
    void touchEnded();
    // The item holding the current touch, or null.
    Node* activeItem() const { return active_.get(); }

private:
    void report(TouchItemEvent event);

    struct Entry {
        RefPtr<Node> node;
        int eventId;
    };
    std::vector<Entry> items_;
    RefPtr<Node> active_;
    int activeId_ = -1;
    Listener listener_;
};

} // namespace sugar
