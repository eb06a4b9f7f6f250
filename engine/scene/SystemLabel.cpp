#include "engine/scene/SystemLabel.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/FontRegistry.h"
#include "engine/scene/LineBreaker.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TexturePicture.h"
#include "engine/scene/Utf8.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sugar {
namespace {

// The largest texture side every renderer takes.
constexpr int kMaxTexturePixels = 4096;

// A stretch of characters drawn in one font (0 the chosen font, 1 the fallback).
struct Run {
    size_t begin, end;
    int font;
};

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c < 0x20;
}

// Lays out and rasterises one text in a primary font with a fallback for missing glyphs.
class TextRaster {
public:
    TextRaster(const std::u32string& text, TTF_Font* primary, TTF_Font* fallback)
        : text_(text), fonts_{primary, fallback} {
        splitRuns();
    }

    // Width in pixels of the characters [begin, end).
    int measure(size_t begin, size_t end) const {
        int total = 0;
        forEachPiece(begin, end, [&](TTF_Font* font, const std::string& utf8) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0) total += w;
        });
        return total;
    }

    // Ascent, descent and line distance of the fonts the text uses.
    void metrics(int& ascent, int& lineSkip) const {
        ascent = 0;
        int descent = 0;
        lineSkip = 0;
        for (int f = 0; f < 2; ++f) {
            if (!fonts_[f] || (f == 1 && !usesFallback_)) continue;
            ascent = std::max(ascent, TTF_FontAscent(fonts_[f]));
            descent = std::max(descent, -TTF_FontDescent(fonts_[f]));
            lineSkip = std::max(lineSkip, TTF_FontLineSkip(fonts_[f]));
        }
        lineSkip = std::max(lineSkip, ascent + descent);
    }

    // Draws the characters [begin, end) with their baseline at (x, baseline) of the RGBA
    // canvas (white, alpha from the glyphs).
    void drawLine(size_t begin, size_t end, int x, int baseline, std::vector<uint8_t>& canvas,
                  int width, int height) const {
        forEachPiece(begin, end, [&](TTF_Font* font, const std::string& utf8) {
            int w = 0, h = 0;
            TTF_SizeUTF8(font, utf8.c_str(), &w, &h);
            SDL_Surface* surface = TTF_RenderUTF8_Blended(font, utf8.c_str(), {255, 255, 255, 255});
            if (surface) {
                blit(surface, x, baseline - TTF_FontAscent(font), canvas, width, height);
                SDL_FreeSurface(surface);
            }
            x += w;
        });
    }

private:
    void splitRuns() {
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
    void forEachPiece(size_t begin, size_t end, Fn fn) const {
        for (const Run& run : runs_) {
            size_t b = std::max(begin, run.begin), e = std::min(end, run.end);
            if (b >= e) continue;
            std::string utf8 = Utf8::encode(text_.substr(b, e - b));
            fn(fonts_[run.font], utf8);
        }
    }

    static void blit(SDL_Surface* src, int x0, int y0, std::vector<uint8_t>& canvas, int width,
                     int height) {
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
                dst = std::max(dst, a);
            }
        }
        SDL_UnlockSurface(argb);
        if (argb != src) SDL_FreeSurface(argb);
    }

    const std::u32string& text_;
    TTF_Font* fonts_[2];
    std::vector<Run> runs_;
    bool usesFallback_ = false;
};

} // namespace

SystemLabel* SystemLabel::create(const std::string& text, const std::string& fontName,
                                 float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                 TextVAlignment vAlign) {
    return createAutoreleased<SystemLabel>(text, fontName, fontSize, dimensions, hAlign, vAlign);
}

bool SystemLabel::init(const std::string& text, const std::string& fontName, float fontSize,
                       const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    render();
    return true;
}

void SystemLabel::describe(ValueMap& out) const {
    Label::describe(out);
    out["font"] = fontName_;
    out["fontSize"] = static_cast<double>(fontSize_);
}

void SystemLabel::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    render();
}

void SystemLabel::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void SystemLabel::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    render();
}

void SystemLabel::setHorizontalAlignment(TextHAlignment align) {
    if (align == hAlign_) return;
    hAlign_ = align;
    render();
}

void SystemLabel::setVerticalAlignment(TextVAlignment align) {
    if (align == vAlign_) return;
    vAlign_ = align;
    render();
}

void SystemLabel::render() {
    texture_.reset();
    lineCount_ = 0;
    const float scale = Director::getInstance()->getContentScaleFactor();
    Size box(std::max(0.0f, dimensions_.width), std::max(0.0f, dimensions_.height));
    FontRegistry* fonts = FontRegistry::getInstance();
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    TTF_Font* primary = fonts->font(fonts->fileForName(fontName_), pixelSize);
    if (!primary) {
        setContentSize(box);
        return;
    }
    std::u32string text = Utf8::decode(text_);
    text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());
    bool needsFallback = std::any_of(text.begin(), text.end(), [&](char32_t c) {
        return !isBlank(c) && !TTF_GlyphIsProvided32(primary, c);
    });
    TTF_Font* fallback = needsFallback ? fonts->font(fonts->fallbackFile(), pixelSize) : nullptr;
    TextRaster raster(text, primary, fallback);

    int ascent = 0, lineSkip = 0;
    raster.metrics(ascent, lineSkip);
    std::vector<LineSpan> lines = LineBreaker::breakLines(
        text, box.width * scale, [&](size_t b, size_t e) { return float(raster.measure(b, e)); });
    std::vector<int> widths;
    int textWidth = 0;
    for (const LineSpan& line : lines) {
        widths.push_back(raster.measure(line.begin, line.end));
        textWidth = std::max(textWidth, widths.back());
    }
    lineCount_ = static_cast<int>(lines.size());
    int textHeight = lineCount_ * lineSkip;
    int width = box.width > 0 ? static_cast<int>(std::lround(box.width * scale)) : textWidth;
    int height = box.height > 0 ? static_cast<int>(std::lround(box.height * scale)) : textHeight;
    setContentSize(Size(width / scale, height / scale));
    if (text.empty() || width <= 0 || height <= 0 || textWidth <= 0) return;
    if (width > kMaxTexturePixels || height > kMaxTexturePixels) {
        // A box or text this large is a content mistake; draw what fits a texture.
        SUGAR_LOGE("SystemLabel: \"%.40s\" in %s needs %d x %d pixels; only %d x %d are drawn",
                   text_.c_str(), fontName_.c_str(), width, height,
                   std::min(width, kMaxTexturePixels), std::min(height, kMaxTexturePixels));
        width = std::min(width, kMaxTexturePixels);
        height = std::min(height, kMaxTexturePixels);
    }

    // White everywhere, so filtering at glyph edges never pulls in a dark fringe.
    std::vector<uint8_t> canvas(size_t(width) * height * 4, 255);
    for (size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 0;
    int top = static_cast<int>(std::lround(alignOffset(float(height), float(textHeight), vAlign_)));
    for (size_t k = 0; k < lines.size(); ++k) {
        int x = static_cast<int>(std::lround(alignOffset(float(width), float(widths[k]), hAlign_)));
        int baseline = top + static_cast<int>(k) * lineSkip + ascent;
        raster.drawLine(lines[k].begin, lines[k].end, x, baseline, canvas, width, height);
    }
    texture_ = Texture2D::createWithPixels(canvas.data(), width, height);
}

void SystemLabel::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_) return;
    const Color3B& c = getDisplayedColor();
    TexturePicture picture(texture_);
    picture.draw(renderer, world, Rect(Vec2(), getContentSize()),
                 Rect(Vec2(), picture.sizeInPixels()), {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace sugar
