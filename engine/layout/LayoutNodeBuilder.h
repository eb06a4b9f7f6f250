// Sets what a layout file says about one node on the node a loader made for it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/SelectorResolver.h"

#include <functional>
#include <string>

namespace sugar {

class Node;

class LayoutNodeBuilder {
public:
    // How problems are reported: the line in the layout file and what is wrong.
    using Report = std::function<void(int line, const std::string& message)>;

    // Whether `node` is of the kind the element builds (a <sprite> needs a Sprite).
    static bool matchesKind(LayoutKind kind, Node* node);

    // Sets the node's own properties: first those of its kind (a sprite's frame gives it its
    // size), then the common ones, with positions and sizes resolved against `parentSize`.
    // The z order is left to the caller, which adds the node to its parent.
    static void apply(const LayoutNode& desc, Node* node, const Size& parentSize,
                      const Report& report);

    // Sets only the common properties (used for an <include> over the included root).
    static void applyCommon(const LayoutNode& desc, Node* node, const Size& parentSize);

    // Gives a built menu item its handler, or a built button its touch-up-inside handler; false
    // when the node takes no such handler.
    static bool attachMenuHandler(Node* node, MenuHandler handler);
    static bool attachControlHandler(Node* node, ControlHandler handler);

    // Shows a picture by sprite-frame name, or else as an image file, on a sprite; false (the
    // sprite logs it) when neither exists.
    static bool setPicture(class Sprite* sprite, const std::string& name);
};

} // namespace sugar
