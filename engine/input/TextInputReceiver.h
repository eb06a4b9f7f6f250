// What receives typed text: the one text field that holds the keyboard.
#pragma once

#include <string>

namespace sugar {

class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    // Typed text, UTF-8 (one or more characters).
    virtual void insertText(const std::string& utf8) = 0;
    // Backspace: remove the character before the cursor.
    virtual void deleteBackward() = 0;
    // Return or Enter.
    virtual void insertReturn() {}
    // Another receiver took the keyboard, or it was released.
    virtual void didLoseInput() {}
};

} // namespace sugar
