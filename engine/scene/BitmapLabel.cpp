/*
 * Lays text out as glyph quads whenever the text, font, width or alignment changes, and draws the
 * stored quads from then on. Layout counts in font pixels with y up from the bottom of the box,
 * and divides by the content scale only when it stores sizes and rectangles in points. Drawing
 * takes its positions from quads_ alone, so a change that moves letters has to go through
 * layout().
 */
#include "engine/scene/BitmapLabel.h"

#include "engine/base/Utf8.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/LineBreaker.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TexturePicture.h"

#include <algorithm>

namespace sugar {

BitmapLabel* BitmapLabel::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment align) {
    return createAutoreleased<BitmapLabel>(text, fntFile, width, align);
}

bool BitmapLabel::init(const std::string& text, const std::string& fntFile, float width,
                       TextHAlignment align) {
    text_ = text;
    fntFile_ = fntFile;
    font_ = BitmapFont::fromFile(fntFile);
    width_ = width;
    align_ = align;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Comes last because layout() reads the fields set above and uses font_ without a null check;
    // fromFile() gives an empty font rather than null.
    layout();
    return true;
}

void BitmapLabel::describe(ValueMap& out) const {
    Label::describe(out);
    out["font"] = fntFile_;
}

void BitmapLabel::setFntFile(const std::string& fntFile) {
    markDrawChanged();
    if (fntFile == fntFile_) return;
    fntFile_ = fntFile;
    font_ = BitmapFont::fromFile(fntFile);
    layout();
}

void BitmapLabel::setWidth(float width) {
    markDrawChanged();
    if (width == width_) return;
    width_ = width;
    layout();
}

void BitmapLabel::setAlignment(TextHAlignment align) {
    markDrawChanged();
    if (align == align_) return;
    align_ = align;
    layout();
}

// Measures the lines first, then places the glyphs. Both passes must skip missing glyphs and add
// kerning alike, or aligned lines would be off.
void BitmapLabel::layout() {
    quads_.clear();
    const float scale = SceneContext::current().view().contentScale;
    BitmapFont& font = *font_;
    std::u32string text = Utf8::decode(text_);
    // Without this, text with CR LF line ends would have each carriage return looked up as a glyph
    // and reported missing.
    text.erase(std::remove(text.begin(), text.end(), U'\r'), text.end());

    // Pen advance in pixels over [b, e), kerning included, missing glyphs left out.
    auto advance = [&](size_t b, size_t e) {
        int pen = 0;
        char32_t previous = 0;
        for (size_t i = b; i < e; ++i) {
            const BitmapGlyph* g = font.glyph(text[i]);
            // previous stays as it was, so kerning applies between the two shown neighbours of a
            // missing character.
            if (!g) continue;
            if (previous) pen += font.kerning(previous, text[i]);
            pen += g->xAdvance;
            previous = text[i];
        }
        return float(pen);
    };
    std::vector<LineSpan> lines =
        LineBreaker::breakLines(text, std::max(0.0f, width_) * scale, advance);
    lineCount_ = static_cast<int>(lines.size());
    float widest = 0;
    for (const LineSpan& line : lines) widest = std::max(widest, advance(line.begin, line.end));
    float boxWidth = width_ > 0 ? width_ * scale : widest;
    float height = float(lineCount_ * font.lineHeight());
    setContentSize(Size(boxWidth / scale, height / scale));

    for (size_t k = 0; k < lines.size(); ++k) {
        const LineSpan& line = lines[k];
        float pen = alignOffset(boxWidth, advance(line.begin, line.end), align_);
        // Two lines of height 30 make a height of 60, with tops at 60 and 30. In the first, a
        // glyph with yOffset 4 and height 20 gets its lower edge at 60 - 4 - 20 = 36.
        float top = height - float(k) * font.lineHeight(); // pixels, y up
        char32_t previous = 0;
        for (size_t i = line.begin; i < line.end; ++i) {
            const BitmapGlyph* g = font.glyph(text[i]);
            if (!g) {
                font.reportMissing(text[i]);
                continue;
            }
            if (previous) pen += float(font.kerning(previous, text[i]));
            previous = text[i];
            // A glyph without area, such as a space, gets no quad but still moves the pen.
            if (g->width > 0 && g->height > 0) {
                float x = pen + float(g->xOffset);
                float y = top - float(g->yOffset) - float(g->height);
                quads_.push_back({Rect(x / scale, y / scale, g->width / scale, g->height / scale),
                                  Rect(float(g->x), float(g->y), float(g->width), float(g->height)),
                                  g->page});
            }
            pen += float(g->xAdvance);
        }
    }
}

void BitmapLabel::draw(Renderer& renderer, const AffineTransform& world) {
    if (quads_.empty()) return;
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    // Matches no page, so the first quad fetches its texture; later quads fetch again only when
    // the page changes.
    int page = -1;
    TexturePicture picture;
    for (const Quad& q : quads_) {
        if (q.page != page) {
            page = q.page;
            picture = TexturePicture(font_->pageTexture(page));
        }
        picture.draw(renderer, world, q.local, q.part, color);
    }
}

} // namespace sugar
