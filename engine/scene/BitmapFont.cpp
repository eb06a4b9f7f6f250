/*
 * Reads text font descriptions into tables of glyphs, kernings and page names, and shares the
 * fonts by file name. fromFile looks in the cache first and otherwise goes through parse, which
 * runs parseDocument line by line and turns a failure into an empty font, so callers get a font
 * object either way. Page images are loaded when first asked for. Failed files, failed page images
 * and missing characters are remembered, so asking again does not log them again.
 */
#include "engine/scene/BitmapFont.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <charconv>
#include <map>

namespace sugar {
namespace {

// Keeps sums such as x + width at 131070 or less, far from overflowing an int.
constexpr int kMaxPixels = 65535;
constexpr int kMaxPages = 64;
constexpr int kMaxCount = 1000000;
constexpr int kMaxCodePoint = 0x10FFFF;

std::map<std::string, RefPtr<BitmapFont>>& cache() {
    return Current<BitmapFontCache>::get()->fonts;
}

// One line of the file: its tag and key=value pairs.
struct FntLine {
    std::string tag;
    // A key given twice on a line keeps its last value.
    std::map<std::string, std::string> values;
};

bool isSpace(char c) {
    // Lines are split at '\n' beforehand; '\r' counts as space so that files with CRLF line ends
    // read the same.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line; false with the reason in `error` when it is malformed.
bool tokenize(const std::string& line, FntLine& out, std::string& error) {
    size_t i = 0, n = line.size();
    while (i < n && isSpace(line[i])) ++i;
    size_t start = i;
    while (i < n && !isSpace(line[i])) ++i;
    // A blank line leaves the tag empty and still succeeds; parseDocument skips it.
    out.tag = line.substr(start, i - start);
    for (;;) {
        while (i < n && isSpace(line[i])) ++i;
        if (i >= n) return true;
        size_t keyStart = i;
        while (i < n && line[i] != '=' && !isSpace(line[i])) ++i;
        // The '=' must follow the key directly, so "x =5" is refused.
        if (i >= n || line[i] != '=') {
            error = "expected key=value, found '" + line.substr(keyStart, i - keyStart) + "'";
            return false;
        }
        std::string key = line.substr(keyStart, i - keyStart);
        if (key.empty()) {
            error = "a value without a key";
            return false;
        }
        ++i; // '='
        std::string value;
        // Quotes let a value hold spaces. There is no escape: the next quote ends the value.
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "the quoted value of '" + key + "' is not closed";
                return false;
            }
            value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            // A space right after '=' gives an empty value: "x= 5" sets x to nothing and then
            // fails on the stray "5".
            size_t valueStart = i;
            while (i < n && !isSpace(line[i])) ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        out.values[key] = value;
    }
}

// Reads the integer value of `key` in [min, max]; a missing key takes `fallback` when one is
// allowed (optional), else it is an error.
bool readInt(const FntLine& line, const char* key, int min, int max, int& out, std::string& error,
             const int* fallback = nullptr) {
    auto it = line.values.find(key);
    if (it == line.values.end()) {
        if (fallback) {
            out = *fallback;
            return true;
        }
        error = "'" + line.tag + "' lacks '" + key + "'";
        return false;
    }
    const std::string& text = it->second;
    long long value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but not a plus, so the plus is stepped over here.
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, value);
    // Comparing end with last refuses trailing text such as "12px", of which from_chars would read
    // just the 12.
    if (text.empty() || ec != std::errc() || end != last) {
        error = "'" + std::string(key) + "' is not a whole number: '" + text + "'";
        return false;
    }
    // The value is read as long long, so 3000000000 is reported as out of range instead of
    // wrapping in an int.
    if (value < min || value > max) {
        error = "'" + std::string(key) + "' = " + text + " is out of range (" +
                std::to_string(min) + ".." + std::to_string(max) + ")";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

std::string directoryOf(const std::string& path) {
    // The slash is kept so that a file name can be appended as it is: "fonts/a.fnt" gives
    // "fonts/".
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

} // namespace

BitmapFont* BitmapFont::fromFile(const std::string& fntName) {
    auto& fonts = cache();
    auto it = fonts.find(fntName);
    if (it != fonts.end()) return it->second;
    FileUtils* files = FileUtils::getInstance();
    BitmapFont* font = nullptr;
    if (files->isFileExist(fntName)) {
        font = parse(files->readText(fntName), fntName, directoryOf(fntName));
    } else {
        SUGAR_LOGE("BitmapFont: font file %s is missing; its labels draw nothing", fntName.c_str());
        // The font without glyphs is cached below like a good one, so the file is not looked for
        // again until purgeCache.
        font = createAutoreleased<BitmapFont>();
        font->name_ = fntName;
    }
    // The cache's reference keeps the font alive once the autoreleased one is gone.
    fonts[fntName] = font;
    return font;
}

BitmapFont* BitmapFont::parse(const std::string& text, const std::string& nameForLog,
                              const std::string& pageDir, std::string* error) {
    BitmapFont* font = createAutoreleased<BitmapFont>();
    font->name_ = nameForLog;
    std::string message;
    // parseDocument writes straight into the font's tables, so a failure on a late line leaves the
    // earlier ones filled in.
    if (font->parseDocument(text, pageDir, message)) {
        font->valid_ = true;
    } else {
        // The message starts with its line number, which makes the log read "name:12: reason".
        SUGAR_LOGE("BitmapFont: %s:%s", nameForLog.c_str(), message.c_str());
        // The empty font: nothing half-read is kept.
        font->glyphs_.clear();
        font->kernings_.clear();
        font->pages_.clear();
        font->lineHeight_ = font->base_ = 0;
    }
    // Sized after the reset above, so both lists match pages_; for the empty font they have no
    // elements and pageTexture returns null.
    font->textures_.assign(font->pages_.size(), nullptr);
    font->textureTried_.assign(font->pages_.size(), false);
    if (error) *error = font->valid_ ? "" : message;
    return font;
}

void BitmapFont::purgeCache() {
    // Only the cache's references go: a font held elsewhere lives on, while the next fromFile
    // reads the file anew.
    cache().clear();
}

// Makes one pass over the lines and stops at the first fault. What needs the whole text, such as
// missing pages and announced counts, is checked after the loop.
bool BitmapFont::parseDocument(const std::string& text, const std::string& pageDir,
                               std::string& error) {
    bool haveCommon = false;
    int pageCount = 0, scaleW = 0, scaleH = 0;
    // -1 means not announced: the 'chars' and 'kernings' lines may be absent, and their counts
    // then go unchecked.
    int charsAnnounced = -1, kerningsAnnounced = -1, charLines = 0, kerningLines = 0;
    int lineNo = 0;
    // Faults found after the loop carry the number of the last line read.
    auto fail = [&](const std::string& what) {
        error = std::to_string(lineNo) + ": " + what;
        return false;
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        // The last line may lack its newline; pos then lands past the end and the loop stops.
        if (eol == std::string::npos) eol = text.size();
        std::string raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNo;
        FntLine line;
        std::string why;
        if (!tokenize(raw, line, why)) return fail(why);
        if (line.tag.empty()) continue; // blank line
        const std::string& tag = line.tag;
        // The later lines are checked against the page count and scale read from 'common', so it
        // has to come before them.
        if (tag != "info" && tag != "common" && !haveCommon)
            return fail("'" + tag + "' before the 'common' line");
        if (tag == "info") {
            // Face, size and style are for the font's maker; nothing here depends on them.
        } else if (tag == "common") {
            if (haveCommon) return fail("a second 'common' line");
            if (!readInt(line, "lineHeight", 1, kMaxPixels, lineHeight_, why) ||
                !readInt(line, "base", 0, kMaxPixels, base_, why) ||
                !readInt(line, "scaleW", 1, kMaxPixels, scaleW, why) ||
                !readInt(line, "scaleH", 1, kMaxPixels, scaleH, why) ||
                !readInt(line, "pages", 1, kMaxPages, pageCount, why))
                return fail(why);
            haveCommon = true;
            // An empty name marks a page not yet given; the tests for a repeated and for a missing
            // page rely on it.
            pages_.assign(pageCount, "");
        } else if (tag == "page") {
            int id = 0;
            if (!readInt(line, "id", 0, pageCount - 1, id, why)) return fail(why);
            auto file = line.values.find("file");
            if (file == line.values.end() || file->second.empty())
                return fail("page " + std::to_string(id) + " names no file");
            // Tested on the name as written in the file, before the folder is put in front of it.
            if (FileUtils::isAbsolutePath(file->second) || !FileUtils::staysInside(file->second))
                return fail("page file '" + file->second + "' leaves the font's folder");
            if (!pages_[id].empty()) return fail("page " + std::to_string(id) + " twice");
            pages_[id] = pageDir + file->second;
        } else if (tag == "chars") {
            if (charsAnnounced >= 0) return fail("a second 'chars' line");
            if (!readInt(line, "count", 0, kMaxCount, charsAnnounced, why)) return fail(why);
        } else if (tag == "char") {
            int id = 0;
            // The fallback for a glyph line that names no page.
            const int page0 = 0;
            BitmapGlyph g;
            if (!readInt(line, "id", 0, kMaxCodePoint, id, why) ||
                !readInt(line, "x", 0, scaleW, g.x, why) ||
                !readInt(line, "y", 0, scaleH, g.y, why) ||
                !readInt(line, "width", 0, scaleW, g.width, why) ||
                !readInt(line, "height", 0, scaleH, g.height, why) ||
                !readInt(line, "xoffset", -kMaxPixels, kMaxPixels, g.xOffset, why) ||
                !readInt(line, "yoffset", -kMaxPixels, kMaxPixels, g.yOffset, why) ||
                !readInt(line, "xadvance", -kMaxPixels, kMaxPixels, g.xAdvance, why) ||
                !readInt(line, "page", 0, pageCount - 1, g.page, why, &page0))
                return fail(why);
            // Each value can be in range while the sum is not: at scaleW 256, x 250 and width 10
            // reach 260. Touching the edge at 256 is allowed.
            if (g.x + g.width > scaleW || g.y + g.height > scaleH)
                return fail("glyph " + std::to_string(id) + " lies outside its page");
            // emplace leaves an existing glyph alone and returns false in second, which shows the
            // duplicate.
            if (!glyphs_.emplace(static_cast<char32_t>(id), g).second)
                return fail("glyph " + std::to_string(id) + " twice");
            ++charLines;
        } else if (tag == "kernings") {
            if (kerningsAnnounced >= 0) return fail("a second 'kernings' line");
            if (!readInt(line, "count", 0, kMaxCount, kerningsAnnounced, why)) return fail(why);
        } else if (tag == "kerning") {
            int first = 0, second = 0, amount = 0;
            if (!readInt(line, "first", 0, kMaxCodePoint, first, why) ||
                !readInt(line, "second", 0, kMaxCodePoint, second, why) ||
                !readInt(line, "amount", -kMaxPixels, kMaxPixels, amount, why))
                return fail(why);
            // A repeated pair is no error: the last amount wins, but each line still counts
            // towards the announced number.
            kernings_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
            ++kerningLines;
        } else {
            return fail("unknown tag '" + tag + "'");
        }
    }
    if (!haveCommon) return fail("no 'common' line");
    for (int id = 0; id < pageCount; ++id)
        if (pages_[id].empty()) return fail("page " + std::to_string(id) + " is not given");
    // Catches a file cut at a line end, where each remaining line is well formed: 95 announced and
    // 90 read fails.
    if (charsAnnounced >= 0 && charLines != charsAnnounced)
        return fail("'chars' announces " + std::to_string(charsAnnounced) + " glyphs, " +
                    std::to_string(charLines) + " follow (cut off?)");
    if (kerningsAnnounced >= 0 && kerningLines != kerningsAnnounced)
        return fail("'kernings' announces " + std::to_string(kerningsAnnounced) + " pairs, " +
                    std::to_string(kerningLines) + " follow (cut off?)");
    return true;
}

const BitmapGlyph* BitmapFont::glyph(char32_t c) const {
    // The pointer leads into the font's own table, so it must not be used after the font is gone.
    auto it = glyphs_.find(c);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    if (kernings_.empty()) return 0;
    // The order matters: the pair (A, V) says nothing about (V, A).
    auto it = kernings_.find({first, second});
    return it == kernings_.end() ? 0 : it->second;
}

Texture2D* BitmapFont::pageTexture(int page) {
    if (page < 0 || page >= static_cast<int>(textures_.size())) return nullptr;
    if (!textureTried_[page]) {
        // Set before loading, so an image that cannot be read is tried and logged once, not at
        // each call.
        textureTried_[page] = true;
        textures_[page] = TextureCache::getInstance()->addImage(pages_[page]);
        if (!textures_[page])
            SUGAR_LOGE("BitmapFont: %s: page image %s cannot be read", name_.c_str(),
                       pages_[page].c_str());
    }
    return textures_[page];
}

void BitmapFont::reportMissing(char32_t c) {
    // insert both looks up and records the character, so each is warned about once per font. An
    // invalid font stays silent here, as its failure was logged on loading.
    if (!valid_ || !reported_.insert(c).second) return;
    SUGAR_LOGW("BitmapFont: %s has no glyph for U+%04X; it is left out", name_.c_str(),
               static_cast<unsigned>(c));
}

} // namespace sugar
