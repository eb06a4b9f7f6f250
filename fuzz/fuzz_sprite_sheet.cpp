// Sprite-frame sheets (a property list naming frames over a texture) on arbitrary bytes: every
// frame the cache keeps lies inside its texture, and it keeps no more frames than it added.
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/PlistReader.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Loads one input as a sheet over a 64 x 32 texture and checks what the cache kept. Input that
// does not parse to a map ends the run early, as there is nothing to look up.
void readSheet(const uint8_t* data, size_t size) {
    // One texture serves every input. The retain keeps it alive when the entry point drains the
    // autorelease pool.
    static sugar::Texture2D* texture = [] {
        std::vector<uint8_t> pixels(64 * 32 * 4, 0xff);
        sugar::Texture2D* t = sugar::Texture2D::createWithPixels(pixels.data(), 64, 32);
        t->retain();
        return t;
    }();
    const std::string xml(reinterpret_cast<const char*>(data), size);
    sugar::Value root = sugar::PlistReader::parsePlist(xml, "fuzz.plist");
    if (root.type() != sugar::Value::Type::Map) return;

    sugar::SpriteFrameCache* cache = sugar::SpriteFrameCache::getInstance();
    // The cache is shared between inputs, so frames left by an earlier one would upset the count
    // below.
    cache->removeSpriteFrames();
    const int added = cache->addSpriteFramesWithDictionary(root.asMap(), texture, "fuzz.plist");
    // The sign is tested first because a negative count cast to size_t would become huge and let
    // the comparison pass.
    fuzzsupport::require(added >= 0 && cache->count() <= size_t(added),
                         "the cache keeps no more frames than it added");
    const auto& map = root.asMap();
    auto frames = map.find("frames");
    if (frames == map.end() || frames->second.type() != sugar::Value::Type::Map) return;
    for (const auto& [name, _] : frames->second.asMap()) {
        sugar::SpriteFrame* frame = cache->findSpriteFrame(name);
        if (!frame) continue;
        const sugar::Rect r = frame->getRectInPixels();
        // A rotated frame covers its rectangle with the sides swapped: size 10 x 40 takes up 40 x
        // 10 pixels, so at x = 30 it would reach 70 and fail.
        const float w = frame->isRotated() ? r.size.height : r.size.width;
        const float h = frame->isRotated() ? r.size.width : r.size.height;
        fuzzsupport::require(r.origin.x >= 0 && r.origin.y >= 0 && w >= 0 && h >= 0 &&
                                 r.origin.x + w <= 64 && r.origin.y + h <= 32,
                             "a kept frame lies inside its texture");
    }
    cache->removeSpriteFrames();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    readSheet(data, size);
    sugar::AutoreleasePool::current().drain();
    return 0;
}
