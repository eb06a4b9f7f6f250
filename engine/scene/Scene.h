// The root of what is on screen: the director runs one scene at a time. Its content size is
// the visible size; its position is its bottom-left corner.
#pragma once

#include "engine/scene/Node.h"

namespace sugar {

class Scene : public Node {
public:
    static Scene* create();
    bool init();

    const char* kind() const override { return "Scene"; }
};

} // namespace sugar
