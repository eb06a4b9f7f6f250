// Textures by file, read once and shared.
//
// Textures after a lost surface: each texture remembers the renderer generation its copy was
// made for and makes it again (from its file, or from the pixels it kept) on first use with a
// new renderer; `TextureCache::reloadAllTextures()` does it for all at once. A texture that
// cannot be made is logged once and tried again on the next reload, not on every frame.
#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

namespace sugar {

class Texture2D;

class TextureCache {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static TextureCache* getInstance();

    // The texture of an image file (PNG or JPEG) named as the game names it (found through the
    // file look-up); read on first use. Null and a logged error naming it when it cannot.
    Texture2D* addImage(const std::string& name);
    // The cached texture of the file, or null (no reading, no log).
    Texture2D* getTextureForKey(const std::string& name) const;
    // Forgets one texture (sprites showing it keep it alive).
    void removeTexture(Texture2D* texture);
    // Forgets the textures nothing but the cache holds.
    void removeUnusedTextures();
    // Forgets every texture.
    void removeAllTextures();
    // Makes every texture's renderer copy again, as after a lost surface.
    void reloadAllTextures();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_; // by full path
};

} // namespace sugar
