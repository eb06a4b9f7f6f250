// A bitmap font in the AngelCode BMFont text format (.fnt): glyph rectangles on one or more
// page images, line height, baseline and kerning pairs. Numbers in the file are texture pixels.
//
// The parser checks the whole file: every line must be a known tag with well-formed numbers,
// "common" must come before pages and glyphs, every glyph must lie inside its page, and the
// counts given by "chars" and "kernings" must match (so a cut-off file is caught). A bad file
// logs its name, the line and what is wrong, and gives an empty font that draws nothing. Page
// images are named relative to the .fnt file and must stay inside the content folder.
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sugar {

class Texture2D;

struct BitmapGlyph {
    int x = 0, y = 0, width = 0, height = 0; // on its page, pixels from the top left
    int xOffset = 0, yOffset = 0;            // from the pen and from the line's top
    int xAdvance = 0;                        // pen move after the glyph
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // The font of a .fnt file (named as the game names files), read once and shared. Never
    // null: a missing or bad file gives an empty font (logged).
    static BitmapFont* fromFile(const std::string& fntName);
    // Parses a document; nameForLog names it in errors. Never null (empty on error, with the
    // message in `error` when given). Page names are joined to `pageDir`.
    static BitmapFont* parse(const std::string& text, const std::string& nameForLog,
                             const std::string& pageDir = "", std::string* error = nullptr);
    // Forgets the shared fonts.
    static void purgeCache();

    // False for the empty font of a bad file.
    bool isValid() const { return valid_; }
    const std::string& name() const { return name_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    // The glyph of the character, or null.
    const BitmapGlyph* glyph(char32_t c) const;
    // The extra pen move between two characters (0 when the file has no pair).
    int kerning(char32_t first, char32_t second) const;
    size_t glyphCount() const { return glyphs_.size(); }
    const std::vector<std::string>& pageFiles() const { return pages_; }
    // The page image, loaded on first use (null, logged once, when it cannot be read).
    Texture2D* pageTexture(int page);
    // Logs a character the font lacks, once per character.
    void reportMissing(char32_t c);

    BitmapFont() = default;
    bool init() { return true; }

private:
    bool parseDocument(const std::string& text, const std::string& pageDir, std::string& error);

    bool valid_ = false;
    std::string name_;
    int lineHeight_ = 0, base_ = 0;
    std::map<char32_t, BitmapGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kernings_;
    std::vector<std::string> pages_;
    std::vector<RefPtr<Texture2D>> textures_;
    std::vector<bool> textureTried_;
    std::set<char32_t> reported_;
};

// The fonts fromFile() has read, by file; the engine context owns the one in use.
struct BitmapFontCache {
    std::map<std::string, RefPtr<BitmapFont>> fonts;
};

} // namespace sugar
