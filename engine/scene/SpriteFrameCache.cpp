/*
 * Loads sprite sheets and finds frames by name, falling back to plain image files. frames_ holds
 * the frames from both sources, while sheets_ lists the names each sheet added, which marks the
 * sheet as loaded and tells what to drop with it. A sheet is read as a property list, its texture
 * is loaded, and each valid entry becomes a SpriteFrame; a bad entry is logged and skipped without
 * failing the rest.
 */
#include "engine/scene/SpriteFrameCache.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <cstdlib>
#include <vector>

namespace sugar {
namespace {

// The numbers of a "{{x,y},{w,h}}" or "{x,y}" text, in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or point is no number and strtof does not advance; stepping over it
            // keeps the loop from running forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Needs exactly four numbers, and leaves out untouched otherwise.
bool parseRect(const std::string& text, Rect& out) {
    auto n = numbersIn(text);
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// On failure a and b keep their values, so a caller can preset its defaults.
bool parsePair(const std::string& text, float& a, float& b) {
    auto n = numbersIn(text);
    if (n.size() != 2) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Whether a frame's stored region (turned frames are stored rect.h wide and rect.w high) is a
// non-empty part of the texture.
bool fitsIn(const Rect& rect, bool rotated, const Texture2D* texture) {
    // A 30 x 50 frame at x = 60 in a texture 100 wide fits upright (60 + 30 = 90) but not turned
    // (60 + 50 = 110).
    float w = rotated ? rect.size.height : rect.size.width;
    float h = rotated ? rect.size.width : rect.size.height;
    return w > 0 && h > 0 && rect.origin.x >= 0 && rect.origin.y >= 0 &&
           rect.origin.x + w <= float(texture->getPixelsWide()) &&
           rect.origin.y + h <= float(texture->getPixelsHigh());
}

// The texture file named by a sheet: beside the sheet.
std::string textureFileFor(const std::string& plist, const ValueMap& root) {
    std::string dir;
    size_t slash = plist.find_last_of('/');
    if (slash != std::string::npos) dir = plist.substr(0, slash + 1);
    auto meta = root.find("metadata");
    if (meta != root.end()) {
        std::string file = meta->second["textureFileName"].asString();
        if (!file.empty()) return dir + file;
    }
    // Without a name in the metadata, the extension is replaced: "ui/a.plist" gives "ui/a.png". A
    // dot before the last slash belongs to a folder, so "v1.2/a" gives "v1.2/a.png".
    size_t dot = plist.find_last_of('.');
    return (dot == std::string::npos || (slash != std::string::npos && dot < slash)
                ? plist
                : plist.substr(0, dot)) +
           ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    return Current<SpriteFrameCache>::get();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    // A loaded sheet is not read again until it has been removed.
    if (sheets_.count(plist)) return true;
    Value root = PlistReader::readPlist(plist);
    if (root.type() != Value::Type::Map) {
        SUGAR_LOGE("SpriteFrameCache: sprite sheet \"%s\" cannot be read", plist.c_str());
        return false;
    }
    std::string textureFile = textureFileFor(plist, root.asMap());
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        SUGAR_LOGE("SpriteFrameCache: the texture \"%s\" of sheet \"%s\" is missing",
                   textureFile.c_str(), plist.c_str());
        return false;
    }
    // Reached only once the list and the texture have loaded, so a sheet that failed there can be
    // tried again.
    sheets_[plist]; // marks it loaded, even when it holds no frame
    int added = addSpriteFramesWithDictionary(root.asMap(), texture, plist);
    if (added == 0) SUGAR_LOGW("SpriteFrameCache: sheet \"%s\" holds no frame", plist.c_str());
    return true;
}

int SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& root, Texture2D* texture,
                                                    const std::string& source) {
    if (!texture) return 0;
    auto frames = root.find("frames");
    if (frames == root.end() || frames->second.type() != Value::Type::Map) {
        SUGAR_LOGE("SpriteFrameCache: sheet \"%s\" has no \"frames\" dictionary", source.c_str());
        return 0;
    }
    int added = 0;
    // The names are filed under source, which is what removeSpriteFramesFromFile later looks up.
    // addSpriteFrame changes only frames_, so this reference stays valid through the loop.
    auto& names = sheets_[source];
    for (const auto& [name, entry] : frames->second.asMap()) {
        Rect rect;
        if (!parseRect(entry["frame"].asString(), rect)) {
            SUGAR_LOGE("SpriteFrameCache: frame \"%s\" of \"%s\" has no readable \"frame\"",
                       name.c_str(), source.c_str());
            continue;
        }
        bool rotated = entry["rotated"].asBool();
        if (!fitsIn(rect, rotated, texture)) {
            SUGAR_LOGE("SpriteFrameCache: frame \"%s\" of \"%s\" lies outside its %d x %d texture",
                       name.c_str(), source.c_str(), texture->getPixelsWide(),
                       texture->getPixelsHigh());
            continue;
        }
        Vec2 offset;
        parsePair(entry["offset"].asString(), offset.x, offset.y);
        Size original = rect.size;
        // Without a readable pair the original size stays that of the rectangle, so the frame
        // counts as untrimmed.
        parsePair(entry["sourceSize"].asString(), original.width, original.height);
        SpriteFrame* frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        if (!frame) continue;
        addSpriteFrame(frame, name);
        names.push_back(name);
        ++added;
    }
    return added;
}

// A frame already registered under this name is replaced in the cache.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->setName(name);
    frames_[name] = frame;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    if (SpriteFrame* frame = findSpriteFrame(name)) return frame;
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) {
        SUGAR_LOGE("SpriteFrameCache: sprite frame \"%s\" is in no loaded sheet and is no image",
                   name.c_str());
        return nullptr;
    }
    SpriteFrame* frame = SpriteFrame::create(
        texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh())));
    // Registering the whole image as a frame lets the next request find it in frames_. It enters
    // no sheet's list, so it does not go when the sheets around it are removed one by one.
    addSpriteFrame(frame, name);
    return frame;
}

// Clearing sheets_ as well lets the same sheets be loaded again. A sprite still showing a frame
// holds its own reference to it.
void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = sheets_.find(plist);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    // Forgetting the sheet comes after its names have been used, and makes a later
    // addSpriteFramesWithFile read the file anew.
    sheets_.erase(it);
}

} // namespace sugar
