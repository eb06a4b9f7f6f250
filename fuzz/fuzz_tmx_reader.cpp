// The TMX reader and the map node on arbitrary bytes: never a crash, a hang or an unbounded
// allocation; a refused map comes with an error; an accepted one builds a node with one layer
// per tile layer, whose tiles can be read, set and removed anywhere.
#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TileMap.h"
#include "engine/tilemap/TmxParser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static const bool rooted = [] {
        // Tile-set images are looked up in an empty folder: none is found.
        sugar::FileUtils::getInstance()->setResourceRoot("/nonexistent-fuzz-root");
        return true;
    }();
    (void)rooted;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = sugar::TmxParser::parse(text, "share/map/fuzz.tmx");
    fuzzsupport::require(result.map.has_value() != !result.errors.empty(),
                         "a map comes without errors, a refusal with them");
    if (!result.map) return 0;
    for (const auto& layer : result.map->layers)
        for (int row = 0; row < layer.height; ++row)
            for (int column = 0; column < layer.width; ++column)
                (void)result.map->tileProperties(layer.gidAt(column, row));

    sugar::TileMap* map = sugar::TileMap::createWithXml(text, "share/map/fuzz.tmx");
    fuzzsupport::require(map != nullptr, "a map that parses builds");
    fuzzsupport::require(map->getChildrenCount() == result.map->layers.size(),
                         "one node per tile layer");
    for (const auto& layer : result.map->layers) {
        sugar::TileMapLayer* node = map->layerNamed(layer.name);
        fuzzsupport::require(node != nullptr, "every layer is found by name");
        const int columns = layer.width, rows = layer.height;
        // The corners and one step outside them.
        for (int row : {-1, 0, rows - 1, rows})
            for (int column : {-1, 0, columns - 1, columns}) {
                uint32_t gid = node->tileGIDAt(column, row);
                (void)map->propertiesForGID(gid);
                node->setTileGID(gid, column, row);
                fuzzsupport::require(node->tileGIDAt(column, row) == gid, "a gid set reads back");
                node->removeTileAt(column, row);
                fuzzsupport::require(node->tileGIDAt(column, row) == 0, "a removed tile is empty");
            }
    }
    sugar::AutoreleasePool::current().drain();
    return 0;
}
