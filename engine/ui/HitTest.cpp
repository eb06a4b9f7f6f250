/*
 * Answers visibility by walking up the parents, and hits by mapping the world point into the
 * node's own space; a null node or touch counts as no hit in contains().
 */
#include "engine/ui/HitTest.h"

#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace sugar {

bool HitTest::shownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool HitTest::contains(const Node* node, const Vec2& worldPoint) {
    if (!node) return false;
    Vec2 local = node->convertToNodeSpace(worldPoint);
    return Rect(Vec2(), node->getContentSize()).containsPoint(local);
}

bool HitTest::contains(const Node* node, const Touch* touch) {
    return touch && contains(node, touch->getLocation());
}

} // namespace sugar
