// What receives the Back key and the keys of a desktop keyboard.
#pragma once

namespace sugar {

// The keys a desktop player moves around with.
enum class Key { Escape, Enter, Space, Tab, Left, Right, Up, Down, PageUp, PageDown };

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    // A key; true when it was used, so it goes no further (the newest delegate hears it first).
    virtual bool keyPressed(Key, bool /*shift*/) { return false; }
    // The Back key (Escape or Backspace on the desktop, the device's Back button on a phone).
    virtual void keyBackClicked() {}
};

} // namespace sugar
