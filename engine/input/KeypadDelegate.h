// What receives the Back key, the keys of a desktop keyboard and the mouse pointer moving with no
// button down.
#pragma once

#include "engine/base/Geometry.h"

namespace sugar {

// The keys a desktop player moves around with.
// H is the desktop's switch for the hover preview.
enum class Key { Escape, Enter, Space, Tab, Left, Right, Up, Down, PageUp, PageDown, H };

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    // A key; true when it was used, so it goes no further (the newest delegate hears it first).
    virtual bool keyPressed(Key, bool /*shift*/) { return false; }
    // The Back key (Escape or Backspace on the desktop, the device's Back button on a phone).
    virtual void keyBackClicked() {}
    // The mouse pointer at `at` (design points) with no button down; only the newest delegate
    // hears it, so a dialog on top keeps it from the screen below.
    virtual void pointerHovered(const Vec2& /*at*/) {}
};

} // namespace sugar
