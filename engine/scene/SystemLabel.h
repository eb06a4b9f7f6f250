// Text in a system font (a TrueType file through the font registry), drawn from one texture
// made with SDL_ttf at the content scale, so it stays sharp on the 2x screen.
//
// The texture is made again only when the text, font, size, box or alignment change; colour
// and opacity are the node's and cost nothing. Characters the font lacks (CJK in DejaVu) come
// from the registry's fallback font, chosen per run of characters. Without a box the content
// size is the text's size; with a box (dimensions) the text wraps at its width and is aligned
// in it, and the content size is the box (a box height of 0 grows with the text). A missing
// font file is logged; the label then draws nothing but keeps its text.
#pragma once

#include "engine/scene/Label.h"

namespace sugar {

class Texture2D;

class SystemLabel : public Label {
public:
    // A label of the text in the font (a name such as "Helvetica") and size (points).
    static SystemLabel* create(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions = Size(),
                               TextHAlignment hAlign = TextHAlignment::Left,
                               TextVAlignment vAlign = TextVAlignment::Top);
    bool init(const std::string& text, const std::string& fontName, float fontSize,
              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

    const char* kind() const override { return "SystemLabel"; }
    // Adds "text", "font" and "fontSize".
    void describe(ValueMap& out) const override;

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    // Points.
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // The wrap box in points; width 0 means one line per line feed, height 0 fits the text.
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment align);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment align);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The lines the text was laid out in.
    int getLineCount() const { return lineCount_; }
    // The rendered text (white, tinted when drawn); null for empty text or a missing font.
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    void updateText() override { render(); }

private:
    void render();

    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    RefPtr<Texture2D> texture_;
    int lineCount_ = 0;
};

} // namespace sugar
