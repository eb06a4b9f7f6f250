/*
 * Turns one text into glyph alpha on a canvas the caller owns. The constructor opens the fonts and
 * cuts the text into runs of one font each. Measuring and drawing then walk those runs through the
 * same helper, so both see identical pieces. If the chosen font cannot be opened there are no
 * runs: widths and metrics come out as 0 and nothing is drawn.
 */
#include "engine/backend/TextRaster.h"

#include "engine/backend/FontRegistry.h"
#include "engine/base/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace sugar {
namespace {

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c < 0x20;
}

// Writes only the alpha byte and leaves the colour bytes as the caller filled them. Pixels outside
// the canvas are skipped, so a glyph may hang over an edge. The canvas must hold width * height *
// 4 bytes.
void blit(SDL_Surface* src, int x0, int y0, std::vector<uint8_t>& canvas, int width, int height) {
    SDL_Surface* argb = src->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        int cy = y0 + y;
        if (cy < 0 || cy >= height) continue;
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            int cx = x0 + x;
            if (cx < 0 || cx >= width) continue;
            uint8_t a = static_cast<uint8_t>(row[x] >> 24);
            uint8_t& dst = canvas[(size_t(cy) * width + cx) * 4 + 3];
            // The larger alpha wins, so the transparent box of one piece cannot erase glyphs
            // already drawn beneath it.
            dst = std::max(dst, a);
        }
    }
    SDL_UnlockSurface(argb);
    if (argb != src) SDL_FreeSurface(argb);
}

} // namespace

TextRaster::TextRaster(const std::u32string& text, const std::string& fontFile, int pixelSize)
    : text_(text) {
    FontRegistry* fonts = FontRegistry::getInstance();
    fonts_[0] = fonts->font(fontFile, pixelSize);
    if (!fonts_[0]) return;
    bool needsFallback = std::any_of(text.begin(), text.end(), [&](char32_t c) {
        return !isBlank(c) && !TTF_GlyphIsProvided32(fonts_[0], c);
    });
    if (needsFallback) fonts_[1] = fonts->font(fonts->fallbackFile(), pixelSize);
    splitRuns();
}

int TextRaster::measure(size_t begin, size_t end) const {
    int total = 0;
    forEachPiece(begin, end, [&](TTF_Font* font, const std::string& utf8) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) total += w;
    });
    return total;
}

void TextRaster::metrics(int& ascent, int& lineSkip) const {
    ascent = 0;
    int descent = 0;
    lineSkip = 0;
    for (int f = 0; f < 2; ++f) {
        if (!fonts_[f] || (f == 1 && !usesFallback_)) continue;
        ascent = std::max(ascent, TTF_FontAscent(fonts_[f]));
        descent = std::max(descent, -TTF_FontDescent(fonts_[f]));
        lineSkip = std::max(lineSkip, TTF_FontLineSkip(fonts_[f]));
    }
    // With ascents 20 and 24, descents 5 and 4 and skips 26 and 28, the mixed line needs 24 + 5 =
    // 29, more than either font's own skip.
    lineSkip = std::max(lineSkip, ascent + descent);
}

void TextRaster::drawLine(size_t begin, size_t end, int x, int baseline,
                          std::vector<uint8_t>& canvas, int width, int height) const {
    forEachPiece(begin, end, [&](TTF_Font* font, const std::string& utf8) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
        if (surface) {
            // The surface's top lies one ascent above the baseline, so pieces in different fonts
            // share the baseline.
            blit(surface, x, baseline - TTF_FontAscent(font), canvas, width, height);
            SDL_FreeSurface(surface);
        }
        // Advances even when rendering failed, so later pieces keep their places.
        x += w;
    });
}

// For "ab", a blank, a character only the fallback has, a blank and "c", the runs are [0,3) in
// font 0, [3,5) in font 1 and [5,6) in font 0. A character that neither font has stays with font
// 0.
void TextRaster::splitRuns() {
    int current = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
        char32_t c = text_[i];
        int font = current; // blanks stay in the run they are in
        if (!isBlank(c)) {
            font = 0;
            if (fonts_[1] && !TTF_GlyphIsProvided32(fonts_[0], c) &&
                TTF_GlyphIsProvided32(fonts_[1], c))
                font = 1;
        }
        if (runs_.empty() || font != current)
            runs_.push_back({i, i + 1, font});
        else
            runs_.back().end = i + 1;
        current = font;
        if (font == 1) usesFallback_ = true;
    }
}

template <class Fn>
void TextRaster::forEachPiece(size_t begin, size_t end, Fn fn) const {
    // Runs are in text order without gaps; each is cut to the requested range, and an empty
    // overlap is skipped.
    for (const Run& run : runs_) {
        size_t b = std::max(begin, run.begin), e = std::min(end, run.end);
        if (b >= e) continue;
        std::string utf8 = Utf8::encode(text_.substr(b, e - b));
        fn(fonts_[run.font], utf8);
    }
}

} // namespace sugar
