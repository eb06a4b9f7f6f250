/*
 * Works in two stages that share the layout members. Each setter that changes a value, and init(),
 * calls render(), which measures the text and leaves line spans, widths, canvas size and the first
 * line's top in members. paint() later reads those members to fill a pixel canvas and turn it into
 * the texture; draw() and getTexture() both call it first. The flag painted_ links the stages:
 * render() clears it only when there is something to paint, and paint() sets it so the work is
 * done once per layout.
 */
#include "engine/scene/SystemLabel.h"

#include "engine/backend/FontRegistry.h"
#include "engine/backend/TextRaster.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/LineBreaker.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TexturePicture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sugar {
namespace {

// The largest texture side every renderer takes.
constexpr int kMaxTexturePixels = 4096;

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
    // An unchanged value returns early here and in the setters below, because render() drops the
    // finished texture and measures the whole text again.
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

std::vector<std::string> SystemLabel::getLines() const {
    std::vector<std::string> lines;
    // The spans index code points of text32_, not bytes of text_, so each line is cut from text32_
    // and encoded back to UTF-8.
    for (const LineSpan& line : lines_)
        lines.push_back(Utf8::encode(text32_.substr(line.begin, line.end - line.begin)));
    return lines;
}

// The old layout is cleared before anything else, so each early return leaves a consistent label:
// no lines, or lines without a texture, and nothing waiting for paint().
void SystemLabel::render() {
    markDrawChanged();
    texture_.reset();
    lineCount_ = 0;
    lines_.clear();
    widths_.clear();
    painted_ = true; // until there is something to paint
    const float scale = SceneContext::current().view().contentScale;
    // A negative side counts as 0, which means no limit on that axis.
    Size box(std::max(0.0f, dimensions_.width), std::max(0.0f, dimensions_.height));
    // Glyphs are rasterised at the screen's pixel size: 12 points at scale 2 give 24 pixels. Tiny
    // sizes are held at 1.
    pixelSize_ = std::max(1, static_cast<int>(std::lround(fontSize_ * scale)));
    text32_ = Utf8::decode(text_);
    // Dropping carriage returns makes "\r\n" count as one line feed and keeps them from being
    // measured or drawn.
    text32_.erase(std::remove(text32_.begin(), text32_.end(), U'\r'), text32_.end());
    TextRaster raster(text32_, FontRegistry::getInstance()->fileForName(fontName_), pixelSize_);
    if (!raster.hasFont()) {
        setContentSize(box);
        return;
    }

    raster.metrics(ascent_, lineSkip_);
    // Breaking is done in pixels, since measure() returns pixels; hence the box width is scaled
    // first.
    lines_ = LineBreaker::breakLines(text32_, box.width * scale, [&](size_t b, size_t e) {
        return float(raster.measure(b, e));
    });
    int textWidth = 0;
    for (const LineSpan& line : lines_) {
        widths_.push_back(raster.measure(line.begin, line.end));
        textWidth = std::max(textWidth, widths_.back());
    }
    lineCount_ = static_cast<int>(lines_.size());
    const int textHeight = lineCount_ * lineSkip_;
    // Each axis is settled separately. With a box 100 points wide and 0 high at scale 2, three
    // lines with a line skip of 30 give 200 x 90 pixels, so a content size of 100 x 45 points.
    int width = box.width > 0 ? static_cast<int>(std::lround(box.width * scale)) : textWidth;
    int height = box.height > 0 ? static_cast<int>(std::lround(box.height * scale)) : textHeight;
    setContentSize(Size(width / scale, height / scale));
    // Text with no measurable width, such as line feeds alone, keeps its content size and lines
    // but gets no texture.
    if (text32_.empty() || width <= 0 || height <= 0 || textWidth <= 0) return;
    if (width > kMaxTexturePixels || height > kMaxTexturePixels) {
        // A box or text this large is a content mistake; draw what fits a texture.
        SUGAR_LOGE("SystemLabel: \"%.40s\" in %s needs %d x %d pixels; only %d x %d are drawn",
                   text_.c_str(), fontName_.c_str(), width, height,
                   std::min(width, kMaxTexturePixels), std::min(height, kMaxTexturePixels));
        width = std::min(width, kMaxTexturePixels);
        height = std::min(height, kMaxTexturePixels);
    }
    canvasWidth_ = width;
    canvasHeight_ = height;
    top_ = static_cast<int>(std::lround(alignOffset(float(height), float(textHeight), vAlign_)));
    // Cleared last, when all values that paint() reads are in place.
    painted_ = false;
}

void SystemLabel::paint() {
    if (painted_) return;
    // Set before the font check, so a font that cannot be opened is not tried again on every draw,
    // only after the next render().
    painted_ = true;
    TextRaster raster(text32_, FontRegistry::getInstance()->fileForName(fontName_), pixelSize_);
    if (!raster.hasFont()) return;
    // White everywhere, so filtering at glyph edges never pulls in a dark fringe.
    std::vector<uint8_t> canvas(size_t(canvasWidth_) * canvasHeight_ * 4, 255);
    // Clears every fourth byte (3, 7, 11 and so on), the alpha, so the canvas starts fully
    // transparent while its colour stays white.
    for (size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 0;
    for (size_t k = 0; k < lines_.size(); ++k) {
        const int x = static_cast<int>(
            std::lround(alignOffset(float(canvasWidth_), float(widths_[k]), hAlign_)));
        // With top_ 10, a line skip of 30 and an ascent of 24, the baselines fall at 34, 64 and
        // 94.
        const int baseline = top_ + static_cast<int>(k) * lineSkip_ + ascent_;
        raster.drawLine(lines_[k].begin, lines_[k].end, x, baseline, canvas, canvasWidth_,
                        canvasHeight_);
    }
    texture_ = Texture2D::createWithPixels(canvas.data(), canvasWidth_, canvasHeight_);
}

// The label holds the reference and the next render() drops it, so a caller that keeps the texture
// longer needs its own.
Texture2D* SystemLabel::getTexture() {
    paint();
    return texture_;
}

void SystemLabel::draw(Renderer& renderer, const AffineTransform& world) {
    paint();
    if (!texture_) return;
    const Color3B& c = getDisplayedColor();
    TexturePicture picture(texture_);
    picture.draw(renderer, world, Rect(Vec2(), getContentSize()),
                 Rect(Vec2(), picture.sizeInPixels()), {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace sugar
