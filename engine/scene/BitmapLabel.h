// Text in a bitmap font (.fnt, see BitmapFont): one quad a glyph from the font's pages.
//
// Lines break at line feeds and, with a width, where the next word would not fit; each line
// is aligned in the label's width. Kerning pairs of the font apply; characters the font lacks
// are left out (logged once each). The content size is the width (or the widest line) by the
// lines times the font's line height, in points.
#pragma once

#include "engine/scene/Label.h"

#include <vector>

namespace sugar {

class BitmapFont;

class BitmapLabel : public Label {
public:
    // A label of the text in the font file, wrapping at `width` points (0: no wrapping).
    static BitmapLabel* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment align = TextHAlignment::Left);
    bool init(const std::string& text, const std::string& fntFile, float width,
              TextHAlignment align);

    const char* kind() const override { return "BitmapLabel"; }
    // Adds "text" and "font".
    void describe(ValueMap& out) const override;

    // Another font file; the text is laid out again in it.
    void setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    // The wrap width in points (0: no wrapping).
    void setWidth(float width);
    float getWidth() const { return width_; }
    void setAlignment(TextHAlignment align);
    TextHAlignment getAlignment() const { return align_; }

    int getLineCount() const { return lineCount_; }
    // Glyph quads laid out (characters drawn).
    size_t getGlyphCount() const { return quads_.size(); }
    // Where the glyph quad lies in the label (points, y up), for effects that move letters.
    Rect getGlyphRect(size_t index) const {
        return index < quads_.size() ? quads_[index].local : Rect();
    }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    void updateText() override { layout(); }

private:
    struct Quad {
        Rect local; // points, y up
        Rect part;  // page pixels, origin top left
        int page;
    };
    void layout();

    std::string fntFile_;
    RefPtr<BitmapFont> font_;
    float width_ = 0;
    TextHAlignment align_ = TextHAlignment::Left;
    std::vector<Quad> quads_;
    int lineCount_ = 0;
};

} // namespace sugar
