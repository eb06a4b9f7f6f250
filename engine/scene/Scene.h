// The root of what is on screen: the director runs one scene at a time. Its content size is
// the visible size; its position is its bottom-left corner.
//
// `Scene`, `Layer` (touches: off, AllAtOnce = standard delegate, OneByOne = targeted with
// priority 0 and swallowing by default; Back key via `setKeypadEnabled` and `keyBackClicked()`),
// `LayerColor` (solid colour, opacity = alpha).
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
