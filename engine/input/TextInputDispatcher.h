// Which text input receiver holds the keyboard (at most one at a time); while one does,
// Backspace edits text instead of acting as Back.
#pragma once

#include <string>

namespace sugar {

class TextInputReceiver;

class TextInputDispatcher {
public:
    // Gives the keyboard to the receiver; the one that had it is told it lost it.
    void attach(TextInputReceiver* receiver);
    // Takes the keyboard back if this receiver holds it (no notice to it).
    void detach(TextInputReceiver* receiver);
    TextInputReceiver* current() const { return receiver_; }
    bool hasReceiver() const { return receiver_ != nullptr; }

    // The typed events; each does nothing when no receiver holds the keyboard.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void insertReturn();

private:
    TextInputReceiver* receiver_ = nullptr;
};

} // namespace sugar
