/*
 * Stores a label's text and works out where a line sits in its box. A changed text is saved before
 * updateText() runs, because that call takes no argument and has to find the new text in the
 * field.
 */
#include "engine/scene/Label.h"

namespace sugar {

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    markDrawChanged();
    updateText();
}

void Label::describe(ValueMap& out) const {
    Node::describe(out);
    out["text"] = text_;
}

float alignOffset(float box, float used, TextHAlignment align) {
    switch (align) {
    case TextHAlignment::Left:
        return 0;
    case TextHAlignment::Center:
        // With a box of 100 and a line of 60 this gives 20, and right alignment gives 40. A line
        // of 120 gives -10, overhanging both sides equally.
        return (box - used) / 2;
    case TextHAlignment::Right:
        return box - used;
    }
    return 0;
}

float alignOffset(float box, float used, TextVAlignment align) {
    switch (align) {
    case TextVAlignment::Top:
        return 0;
    case TextVAlignment::Center:
        return (box - used) / 2;
    case TextVAlignment::Bottom:
        return box - used;
    }
    return 0;
}

} // namespace sugar
