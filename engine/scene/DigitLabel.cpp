/*
 * Turns each character into the index of an atlas cell and draws the cells side by side in a row.
 * Loading an atlas works out its grid and then lays the text out again, because the grid decides
 * which characters can be shown. Label sizes are in points; the content scale turns them into
 * pixels for counting and cutting cells.
 */
#include "engine/scene/DigitLabel.h"

#include "engine/base/Utf8.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/scene/TexturePicture.h"

#include <algorithm>
#include <cmath>

namespace sugar {

DigitLabel* DigitLabel::create(const std::string& text, const std::string& atlasFile,
                               float glyphWidth, float glyphHeight, char32_t firstChar) {
    return createAutoreleased<DigitLabel>(text, atlasFile, glyphWidth, glyphHeight, firstChar);
}

bool DigitLabel::init(const std::string& text, const std::string& atlasFile, float glyphWidth,
                      float glyphHeight, char32_t firstChar) {
    text_ = text;
    atlasFile_ = atlasFile;
    // A negative size becomes 0, which leaves the grid empty, so nothing shows.
    glyph_ = Size(std::max(0.0f, glyphWidth), std::max(0.0f, glyphHeight));
    first_ = firstChar;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Needs glyph_ and first_ set, and ends by calling layout().
    loadAtlas();
    return true;
}

void DigitLabel::setAtlasFile(const std::string& atlasFile) {
    markDrawChanged();
    if (atlasFile == atlasFile_) return;
    atlasFile_ = atlasFile;
    loadAtlas();
}

void DigitLabel::loadAtlas() {
    atlas_ = TextureCache::getInstance()->addImage(atlasFile_); // logs when missing
    // With no image or no glyph size the grid stays 0 x 0, so layout() finds no cells and draw()
    // never divides by zero columns.
    columns_ = rows_ = 0;
    if (atlas_ && glyph_.width > 0 && glyph_.height > 0) {
        float scale = SceneContext::current().view().contentScale;
        // A little slack so a 159.99-pixel computation still counts ten cells.
        columns_ = static_cast<int>(atlas_->getPixelsWide() / (glyph_.width * scale) + 1e-3f);
        // A partial row is dropped: 70 pixels with 32-pixel cells give 2 rows.
        rows_ = static_cast<int>(atlas_->getPixelsHigh() / (glyph_.height * scale) + 1e-3f);
    }
    layout();
}

void DigitLabel::describe(ValueMap& out) const {
    Label::describe(out);
    out["atlas"] = atlasFile_;
}

void DigitLabel::layout() {
    cells_.clear();
    long long cellCount = static_cast<long long>(columns_) * rows_;
    for (char32_t c : Utf8::decode(text_)) {
        // Signed, so a character before first_ goes negative instead of wrapping to a huge index.
        // From '0', '7' gives cell 7 and '/' gives -1, which is left out.
        long long cell = static_cast<long long>(c) - static_cast<long long>(first_);
        if (cell >= 0 && cell < cellCount) cells_.push_back(static_cast<int>(cell));
    }
    setContentSize(Size(glyph_.width * float(cells_.size()), glyph_.height));
}

void DigitLabel::draw(Renderer& renderer, const AffineTransform& world) {
    if (!atlas_ || cells_.empty()) return;
    float scale = SceneContext::current().view().contentScale;
    const Color3B& c = getDisplayedColor();
    Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    TexturePicture picture(atlas_);
    Size cellPx = glyph_ * scale;
    for (size_t i = 0; i < cells_.size(); ++i) {
        // In an atlas of 4 columns, cell 7 is column 3 of row 1; with 32-pixel cells its part
        // starts at (96, 32).
        int col = cells_[i] % columns_, row = cells_[i] / columns_;
        picture.draw(renderer, world, Rect(glyph_.width * float(i), 0, glyph_.width, glyph_.height),
                     Rect(col * cellPx.width, row * cellPx.height, cellPx.width, cellPx.height),
                     color);
    }
}

} // namespace sugar
