// System font names to font files, and the opened fonts.
//
// The game names fonts as a designer would ("Helvetica", "Arial", "Helvetica-Bold"); the
// files we ship are DejaVu Sans for Latin text and WenQuanYi Micro Hei for CJK text, which
// DejaVu lacks. A name registered here wins; a name that is itself a font file (".ttf",
// ".ttc", ".otf") is that file; a name containing "Bold" is the bold face; any other name is
// the regular face. SDL_ttf has no fallback of its own, so labels ask for the fallback font
// wherever the chosen one has no glyph.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace sugar {

template <class T>
class Current;
class EngineContext;

class FontRegistry {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static FontRegistry* getInstance();

    // Maps a font name to a font file (named as the game names files) ahead of the rules.
    void registerFont(const std::string& name, const std::string& file);
    // The font file for a font name (see the file comment).
    std::string fileForName(const std::string& name) const;
    // The font for characters the chosen one lacks.
    const std::string& fallbackFile() const { return fallback_; }
    void setFallbackFile(const std::string& file) { fallback_ = file; }

    // The font file opened at the pixel size (cached), null when the file is missing or not a
    // font; each failing file is logged once.
    TTF_Font* font(const std::string& file, int pixelSize);
    // Closes every open font (they open again when asked for) and forgets the logged failures.
    void closeAll();

    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

private:
    friend class Current<FontRegistry>;
    friend class EngineContext;
    FontRegistry() = default;

    std::map<std::string, std::string> names_;
    std::string fallback_ = "fonts/wqy-microhei.ttc";
    std::map<std::pair<std::string, int>, TTF_Font*> open_;
    std::set<std::string> failed_;
};

} // namespace sugar
