/*
 * Follows one touch at a time: touchBegan() picks the item, and tap() and touchEnded() report to
 * that same item wherever the touch has moved since. With no item held, they report nothing.
 */
#include "engine/ui/TouchItemDispatcher.h"

#include "engine/scene/Node.h"
#include "engine/ui/HitTest.h"

namespace sugar {

void TouchItemDispatcher::addItem(Node* item, int eventId) {
    if (item) items_.push_back({RefPtr<Node>(item), eventId});
}

void TouchItemDispatcher::clear() {
    items_.clear();
    active_ = nullptr;
    activeId_ = -1;
}

Node* TouchItemDispatcher::itemAt(const Vec2& worldPoint) const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        Node* node = it->node.get();
        // Items stay registered after being taken out of the scene, so one without a parent is
        // passed over.
        if (node->getParent() && HitTest::shownOnScreen(node) &&
            HitTest::contains(node, worldPoint))
            return node;
    }
    return nullptr;
}

// A node registered twice, under 3 and then 7, answers 3, the first entry.
int TouchItemDispatcher::eventIdOf(const Node* item) const {
    for (const Entry& entry : items_)
        if (entry.node.get() == item) return entry.eventId;
    return -1;
}

bool TouchItemDispatcher::touchBegan(const Vec2& worldPoint) {
    active_ = itemAt(worldPoint);
    activeId_ = active_ ? eventIdOf(active_.get()) : -1;
    if (!active_) return false;
    report(TouchItemEvent::Began);
    return true;
}

void TouchItemDispatcher::tap() {
    report(TouchItemEvent::Tapped);
}

void TouchItemDispatcher::touchEnded() {
    report(TouchItemEvent::Ended);
    // Let go only after the report, so activeItem() still answers while the listener hears Ended.
    active_ = nullptr;
    activeId_ = -1;
}

void TouchItemDispatcher::report(TouchItemEvent event) {
    // The listener may open a dialog or leave the screen: keep the item alive meanwhile.
    RefPtr<Node> item = active_;
    if (item && listener_) listener_(item.get(), activeId_, event);
}

} // namespace sugar
