// The text back end: lays out and rasterises one text with SDL_ttf, in a chosen font and, for
// the characters that font lacks, the fallback font (SDL_ttf has no fallback of its own). The
// labels do the line breaking and alignment over what it measures.
#pragma once

#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace sugar {

class TextRaster {
public:
    // The text in the font file at the pixel size, fonts opened through the FontRegistry; the
    // fallback font is opened only when the text has characters the chosen font lacks. The
    // text is not copied: it must outlive the raster.
    TextRaster(const std::u32string& text, const std::string& fontFile, int pixelSize);

    // Whether the chosen font could be opened (nothing is drawn without it).
    bool hasFont() const { return fonts_[0] != nullptr; }
    // Width in pixels of the characters [begin, end).
    int measure(size_t begin, size_t end) const;
    // Ascent and line distance of the fonts the text uses.
    void metrics(int& ascent, int& lineSkip) const;
    // Draws the characters [begin, end) with their baseline at (x, baseline) of the RGBA
    // canvas (white, alpha from the glyphs).
    void drawLine(size_t begin, size_t end, int x, int baseline, std::vector<uint8_t>& canvas,
                  int width, int height) const;

private:
    // A stretch of characters drawn in one font (0 the chosen font, 1 the fallback).
    struct Run {
        size_t begin, end;
        int font;
    };
    void splitRuns();
    template <class Fn>
    void forEachPiece(size_t begin, size_t end, Fn fn) const;

    const std::u32string& text_;
    TTF_Font* fonts_[2] = {nullptr, nullptr};
    std::vector<Run> runs_;
    bool usesFallback_ = false;
};

} // namespace sugar
