// What the three label kinds share: the text they show, how lines sit in the box, and the
// "text" field of the scene dump (kept even when a font is missing and nothing is drawn).
//
// Labels share `Label` (`setString`, the dump's "text"); lines break at line feeds and, given a
// width, before the word that would not fit (`LineBreaker`; CJK text may break between any two
// ideographs, keeping punctuation with its word and a last line longer than one character).
// `SystemLabel`: a TrueType text rendered once into a texture at the content scale, wrap width
// (`dimensions`), horizontal and vertical alignment. `FontRegistry` maps names: "Helvetica",
// "Arial" and any other name → `fonts/DejaVuSans.ttf` (names with "Bold" → the bold face), a name
// ending in .ttf/.ttc/.otf is that file; characters the font lacks come from
// `fonts/wqy-microhei.ttc`, chosen per run of characters. `BitmapLabel`: AngelCode text .fnt
// (`BitmapFont`, checked whole: a cut-off or malformed file logs its name and line and gives an
// empty font), kerning, wrap width, alignment. `DigitLabel`: a fixed-grid atlas, glyph size in
// points and the first character.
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
