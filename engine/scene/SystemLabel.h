// Text in a system font (a TrueType file through the font registry), drawn from one texture
// made with SDL_ttf at the content scale, so it stays sharp on the 2x screen.
//
// The text is laid out (lines, content size) when it, the font, size, box or alignment change,
// and its pixels are drawn into the texture when the label is first drawn after that, so a label
// that is never shown (a hidden dialog's text) costs no pixels; colour and opacity are the
// node's and cost nothing. Characters the font lacks (CJK in DejaVu) come
// from the registry's fallback font, chosen per run of characters. Without a box the content
// size is the text's size; with a box (dimensions) the text wraps at its width and is aligned
// in it, and the content size is the box (a box height of 0 grows with the text). A missing
// font file is logged; the label then draws nothing but keeps its text.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/LineBreaker.h"

#include <string>
#include <vector>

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
    // The text of each of those lines, without the spaces it broke at.
    std::vector<std::string> getLines() const;
    // The rendered text (white, tinted when drawn), drawn now if it was not yet; null for empty
    // text or a missing font.
    Texture2D* getTexture();

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    void updateText() override { render(); }

private:
    // Lays the text out: the lines, the content size; the pixels wait for paint().
    void render();
    // Draws the laid-out text into the texture, if that is still to do.
    void paint();

    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    RefPtr<Texture2D> texture_;
    int lineCount_ = 0;
    // The layout paint() draws: the text without carriage returns, its lines and their widths,
    // the canvas in pixels and where the lines' baselines fall.
    std::u32string text32_;
    std::vector<LineSpan> lines_;
    std::vector<int> widths_;
    int pixelSize_ = 0, canvasWidth_ = 0, canvasHeight_ = 0, top_ = 0, ascent_ = 0, lineSkip_ = 0;
    bool painted_ = true;
};

} // namespace sugar
