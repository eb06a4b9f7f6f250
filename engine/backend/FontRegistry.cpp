/*
 * Turns font names into files and keeps one open font per file and pixel size. A label's name goes
 * through fileForName, and font then opens that file on first request, starting SDL_ttf if needed.
 * Failures are remembered per file, so later requests return null without a new attempt or log
 * line until closeAll.
 */
#include "engine/backend/FontRegistry.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <SDL_ttf.h>

#include <cctype>

namespace sugar {
namespace {

// Only s is lowered, so the suffix must be given in lower case: "A.TTF" ends with ".ttf".
bool endsWith(const std::string& s, const char* suffix) {
    std::string suf(suffix);
    if (s.size() < suf.size()) return false;
    for (size_t i = 0; i < suf.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suf.size() + i])) != suf[i])
            return false;
    return true;
}

} // namespace

FontRegistry* FontRegistry::getInstance() {
    return Current<FontRegistry>::get();
}

FontRegistry::~FontRegistry() {
    closeAll();
}

void FontRegistry::registerFont(const std::string& name, const std::string& file) {
    names_[name] = file;
}

std::string FontRegistry::fileForName(const std::string& name) const {
    auto it = names_.find(name);
    if (it != names_.end()) return it->second;
    if (endsWith(name, ".ttf") || endsWith(name, ".ttc") || endsWith(name, ".otf")) return name;
    // The match is case sensitive: "Arial-bold" gets the regular face.
    if (name.find("Bold") != std::string::npos) return "fonts/DejaVuSans-Bold.ttf";
    return "fonts/DejaVuSans.ttf";
}

TTF_Font* FontRegistry::font(const std::string& file, int pixelSize) {
    auto key = std::make_pair(file, pixelSize);
    auto it = open_.find(key);
    if (it != open_.end()) return it->second;
    // Checked after the open fonts, so sizes opened before a failure are still handed out.
    if (failed_.count(file)) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        SUGAR_LOGE("FontRegistry: cannot start the font renderer: %s", TTF_GetError());
        failed_.insert(file);
        return nullptr;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        SUGAR_LOGE("FontRegistry: font file %s is missing; text in it is not drawn", file.c_str());
        failed_.insert(file);
        return nullptr;
    }
    // Face 0 of a collection (.ttc) is the one we want.
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
    if (!font) {
        SUGAR_LOGE("FontRegistry: cannot open font %s: %s", path.c_str(), TTF_GetError());
        failed_.insert(file);
        return nullptr;
    }
    // The registry owns the font: callers must not close it, nor use the pointer after closeAll.
    open_[key] = font;
    return font;
}

void FontRegistry::closeAll() {
    // Fonts may not be closed once SDL_ttf has shut down, so then the pointers are just dropped.
    if (TTF_WasInit())
        for (auto& [key, font] : open_) TTF_CloseFont(font);
    open_.clear();
    failed_.clear();
}

} // namespace sugar
