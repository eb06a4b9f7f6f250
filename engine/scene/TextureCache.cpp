/*
 * Keeps one shared texture per image file. Names are turned into full paths before the map is
 * searched, so different names that lead to the same file share one entry. The map holds a
 * reference to each texture, and removing an entry only gives up that reference.
 */
#include "engine/scene/TextureCache.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace sugar {
namespace {

// The real path of a file the game names, or "" when there is none.
std::string resolve(const std::string& name) {
    if (name.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(name);
}

} // namespace

TextureCache* TextureCache::getInstance() {
    return Current<TextureCache>::get();
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) {
        SUGAR_LOGE("TextureCache: image not found: \"%s\"", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    Texture2D* texture = Texture2D::createWithFile(path);
    // Only successful reads are stored, so a failed file is tried again on the next call.
    if (!texture) {
        SUGAR_LOGE("TextureCache: image \"%s\" (%s) cannot be read", name.c_str(), path.c_str());
        return nullptr;
    }
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    // An unknown name resolves to "", which is never a key because addImage() refuses empty paths.
    auto it = textures_.find(resolve(name));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    std::erase_if(textures_, [&](const auto& kv) { return kv.second.get() == texture; });
}

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the map's own reference. A texture loaded just now may still have its
    // autorelease pending and then survives this call.
    std::erase_if(textures_, [](const auto& kv) { return kv.second->referenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
}

void TextureCache::reloadAllTextures() {
    if (!Renderer::current()) return; // without a renderer each texture is made on first use
    Node::markDrawChanged();
    int failed = 0;
    // One failure does not stop the loop; the rest are still reloaded.
    for (auto& [path, texture] : textures_)
        if (!texture->reload()) ++failed;
    if (failed) SUGAR_LOGE("TextureCache: %d textures could not be made again", failed);
}

} // namespace sugar
