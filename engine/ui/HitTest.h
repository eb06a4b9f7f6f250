// Questions every touch-taking widget asks before it claims a touch.
#pragma once

#include "engine/base/Geometry.h"

namespace sugar {

class Node;
class Touch;

class HitTest {
public:
    // Whether the node and every ancestor are visible (a hidden parent hides its widgets).
    static bool shownOnScreen(const Node* node);
    // Whether the world point lies in the node's content rectangle (edges included), under
    // the node's full transform (scale and rotation of every ancestor count).
    static bool contains(const Node* node, const Vec2& worldPoint);
    static bool contains(const Node* node, const Touch* touch);
};

} // namespace sugar
