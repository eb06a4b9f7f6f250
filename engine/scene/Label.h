// What the three label kinds share: the text they show, how lines sit in the box, and the
// "text" field of the scene dump (kept even when a font is missing and nothing is drawn).
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace sugar {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
public:
    // Shows the text (UTF-8); the same text again does nothing.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // Adds "text".
    void describe(ValueMap& out) const override;

protected:
    // Lays the text out again after it changed.
    virtual void updateText() = 0;

    std::string text_;
};

// The offset of a line of `used` length in a box of `box` length for the alignment
// (0 left/top, half the slack for centre, all of it right/bottom).
float alignOffset(float box, float used, TextHAlignment align);
float alignOffset(float box, float used, TextVAlignment align);

} // namespace sugar
