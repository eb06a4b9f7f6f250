/*
 * Forwards typed events to the one receiver that holds the keyboard, which is a plain pointer: a
 * receiver has to detach before it is destroyed.
 */
#include "engine/input/TextInputDispatcher.h"

#include "engine/input/TextInputReceiver.h"

namespace sugar {

void TextInputDispatcher::attach(TextInputReceiver* receiver) {
    if (receiver == receiver_) return;
    TextInputReceiver* old = receiver_;
    // Switched before the notice, so a detach() by the old receiver from didLoseInput() doesn't
    // take the keyboard from the new one.
    receiver_ = receiver;
    if (old) old->didLoseInput();
}

void TextInputDispatcher::detach(TextInputReceiver* receiver) {
    if (receiver && receiver == receiver_) receiver_ = nullptr;
}

void TextInputDispatcher::insertText(const std::string& utf8) {
    if (receiver_ && !utf8.empty()) receiver_->insertText(utf8);
}

void TextInputDispatcher::deleteBackward() {
    if (receiver_) receiver_->deleteBackward();
}

void TextInputDispatcher::insertReturn() {
    if (receiver_) receiver_->insertReturn();
}

} // namespace sugar
