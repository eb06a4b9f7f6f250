// What a text field tells the screen that owns it.
#pragma once

#include <string>

namespace sugar {

class TextField;

class TextFieldListener {
public:
    virtual ~TextFieldListener() = default;
    // The field took the keyboard.
    virtual void editingDidBegin(TextField*) {}
    // The field gave the keyboard up (Return, another field, leaving the screen).
    virtual void editingDidEnd(TextField*) {}
    // The text changed by typing or deleting.
    virtual void textChanged(TextField*, const std::string& text) { (void)text; }
    // Return was pressed; editing ends right after.
    virtual void editingReturn(TextField*) {}
};

} // namespace sugar
