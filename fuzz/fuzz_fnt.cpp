// The bitmap-font reader on arbitrary text: it must never crash, a font it refuses comes with
// an error and holds nothing, and every glyph of a font it accepts lies on one of its pages.
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/BitmapFont.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    sugar::BitmapFont* font = sugar::BitmapFont::parse(text, "fuzz.fnt", "fonts", &error);
    fuzzsupport::require(font != nullptr, "a font always comes back");
    fuzzsupport::require(font->isValid() == error.empty(), "a refused font comes with an error");
    if (!font->isValid()) {
        fuzzsupport::require(font->glyphCount() == 0 && font->pageFiles().empty(),
                             "a refused font holds nothing");
    } else {
        for (char32_t c = 0; c < 0x180; ++c) {
            const sugar::BitmapGlyph* g = font->glyph(c);
            if (!g) continue;
            fuzzsupport::require(g->page >= 0 &&
                                     static_cast<size_t>(g->page) < font->pageFiles().size(),
                                 "a glyph's page exists");
            fuzzsupport::require(g->width >= 0 && g->height >= 0, "a glyph has no negative size");
            (void)font->kerning(c, 'A');
        }
    }
    sugar::AutoreleasePool::current().drain();
    return 0;
}
