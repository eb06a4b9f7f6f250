/*
 * Builds a node tree from a TMX map. Text is read and parsed into a TmxMap, then init() splits it:
 * the layers move into child nodes, one each, while the map size, tile sets and their textures go
 * into one shared object that every layer node receives. The map's own getters read that same
 * object.
 */
#include "engine/tilemap/TileMap.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "engine/tilemap/TmxParser.h"

namespace sugar {

TileMap* TileMap::create(const std::string& file) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        SUGAR_LOGE("tile map: \"%s\" not found", file.c_str());
        return nullptr;
    }
    return createWithXml(files->readText(file), file);
}

TileMap* TileMap::createWithXml(std::string_view xml, const std::string& file) {
    TmxParser::Result parsed = TmxParser::parse(xml, file);
    if (!parsed.map) return nullptr; // the parser logged why
    return createAutoreleased<TileMap>(std::move(*parsed.map), file);
}

bool TileMap::init(TmxMap map, const std::string& file) {
    file_ = file;
    // The layers are taken out before the map moves into the shared object, so their tile data
    // goes to the layer nodes without a second copy staying behind.
    std::vector<TmxLayer> layers = std::move(map.layers);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    map.layers.clear();
    auto tilesets = std::make_shared<TileMapTilesets>();
    for (const TmxTileset& set : map.tilesets) {
        Texture2D* texture = nullptr;
        if (set.image.empty())
            SUGAR_LOGE("tile map: %s: tile set \"%s\" has no image; its tiles are not drawn",
                       file.c_str(), set.name.c_str());
        else if (!(texture = TextureCache::getInstance()->addImage(set.image)))
            SUGAR_LOGE("tile map: %s: tile set \"%s\": image \"%s\" could not be loaded",
                       file.c_str(), set.name.c_str(), set.image.c_str());
        // A null entry is added even when the image is missing, so textures[i] keeps belonging to
        // sets.tilesets[i].
        tilesets->textures.emplace_back(texture);
    }
    tilesets->sets = std::move(map);
    // Shared only once it is filled, because the layers created below receive it.
    tilesets_ = tilesets;
    // A map of 20 x 15 tiles of 32 x 32 gets a content size of 640 x 480.
    setContentSize(Size(float(tilesets_->sets.width * tilesets_->sets.tileWidth),
                        float(tilesets_->sets.height * tilesets_->sets.tileHeight)));
    int z = 0;
    for (TmxLayer& layer : layers) {
        TileMapLayer* node = TileMapLayer::create(std::move(layer), tilesets_);
        // A layer that could not be made is skipped without using up a z value, so the others keep
        // the file's order, later ones in front.
        if (!node) continue;
        addChild(node, z++);
        layers_.push_back(node);
    }
    return true;
}

void TileMap::describe(ValueMap& out) const {
    out["file"] = file_;
}

// When several layers have the same name, the first in file order is returned.
TileMapLayer* TileMap::layerNamed(const std::string& name) const {
    for (TileMapLayer* layer : layers_)
        if (layer->getLayerName() == name) return layer;
    return nullptr;
}

// Counted in tiles, unlike the content size.
Size TileMap::getMapSize() const {
    return Size(float(tilesets_->sets.width), float(tilesets_->sets.height));
}

Size TileMap::getTileSize() const {
    return Size(float(tilesets_->sets.tileWidth), float(tilesets_->sets.tileHeight));
}

const ValueMap* TileMap::propertiesForGID(uint32_t gid) const {
    return tilesets_->sets.tileProperties(gid);
}

} // namespace sugar
