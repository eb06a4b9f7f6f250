// Digits (or any run of characters) from a fixed-grid atlas image: every glyph has the same
// size, and the atlas holds consecutive characters from `firstChar` on, left to right and
// then row by row. Characters outside the atlas are left out, so the width is the number of
// glyphs shown times the glyph width.
#pragma once

#include "engine/scene/Label.h"

#include <vector>

namespace sugar {

class Texture2D;

class DigitLabel : public Label {
public:
    // A label of the text from the atlas image, glyphs glyphWidth x glyphHeight points.
    static DigitLabel* create(const std::string& text, const std::string& atlasFile,
                              float glyphWidth, float glyphHeight, char32_t firstChar);
    bool init(const std::string& text, const std::string& atlasFile, float glyphWidth,
              float glyphHeight, char32_t firstChar);

    const char* kind() const override { return "DigitLabel"; }
    // Adds "text" and "atlas".
    void describe(ValueMap& out) const override;

    // Another atlas of the same grid (a score label changing its digit colour).
    void setAtlasFile(const std::string& atlasFile);
    const std::string& getAtlasFile() const { return atlasFile_; }
    // Glyphs shown (characters found in the atlas).
    int getGlyphCount() const { return static_cast<int>(cells_.size()); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    void updateText() override { layout(); }

private:
    void layout();
    void loadAtlas();

    std::string atlasFile_;
    RefPtr<Texture2D> atlas_;
    Size glyph_;
    char32_t first_ = U'0';
    int columns_ = 0, rows_ = 0;
    std::vector<int> cells_; // the atlas cell of each glyph shown
};

} // namespace sugar
