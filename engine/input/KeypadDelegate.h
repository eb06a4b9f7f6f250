// What receives the Back key.
#pragma once

namespace sugar {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    // The Back key (Escape or Backspace on the desktop, the device's Back button on a phone).
    virtual void keyBackClicked() {}
};

} // namespace sugar
