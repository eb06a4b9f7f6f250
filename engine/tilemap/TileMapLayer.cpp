/*
 * Draws one grid of tile numbers and answers questions about its cells. init takes over the
 * layer's data and a shared, read-only set of tile sets with their textures, and sizes the node in
 * points. The lookups and setTileGID check coordinates through inside, while draw walks the grid
 * afresh on each call, so an edited cell shows the next time draw runs. Cells keep their flip bits
 * in storage: draw needs them to turn the picture, and tileGIDAt strips them.
 */
#include "engine/tilemap/TileMapLayer.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Texture2D.h"

#include <utility>

namespace sugar {
namespace {

// Together these make up TmxMap::kFlipFlags; the 29 bits below them are the tile number.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;

} // namespace

TileMapLayer* TileMapLayer::create(TmxLayer layer,
                                   std::shared_ptr<const TileMapTilesets> tilesets) {
    return createAutoreleased<TileMapLayer>(std::move(layer), std::move(tilesets));
}

bool TileMapLayer::init(TmxLayer layer, std::shared_ptr<const TileMapTilesets> tilesets) {
    if (!tilesets) return false;
    layer_ = std::move(layer);
    tilesets_ = std::move(tilesets);
    // Pads with empty cells or cuts to exactly width * height, so the unchecked index in
    // setTileGID stays in range once inside has passed.
    layer_.gids.resize(static_cast<size_t>(layer_.width) * layer_.height, 0);
    const TmxMap& map = tilesets_->sets;
    setContentSize(
        Size(float(layer_.width * map.tileWidth), float(layer_.height * map.tileHeight)));
    setVisible(layer_.visible);
    // Adding 0.5 rounds to the nearest step instead of cutting off: an opacity of 0.5 gives 127.5
    // + 0.5 = 128.
    setOpacity(static_cast<uint8_t>(layer_.opacity * 255 + 0.5f));
    setName(layer_.name);
    return true;
}

void TileMapLayer::describe(ValueMap& out) const {
    out["layer"] = layer_.name;
}

bool TileMapLayer::inside(int column, int row, const char* what) const {
    if (column >= 0 && row >= 0 && column < layer_.width && row < layer_.height) return true;
    SUGAR_LOGE("tile map: %s (%d, %d) is outside the %d x %d layer \"%s\"", what, column, row,
               layer_.width, layer_.height, layer_.name.c_str());
    return false;
}

uint32_t TileMapLayer::tileGIDAt(int column, int row) const {
    if (!inside(column, row, "tile")) return 0;
    return TmxMap::tileId(layer_.gidAt(column, row));
}

void TileMapLayer::setTileGID(uint32_t gid, int column, int row) {
    markDrawChanged();
    if (!inside(column, row, "setting the tile")) return;
    // Zero skips the test because it empties the cell and belongs to no tile set.
    if (gid != 0 && !tilesets_->sets.tilesetFor(gid)) {
        SUGAR_LOGE("tile map: no tile set of layer \"%s\" holds gid %u; tile (%d, %d) kept",
                   layer_.name.c_str(), gid, column, row);
        return;
    }
    layer_.gids[static_cast<size_t>(row) * layer_.width + column] = gid;
}

// Rows count downwards but y grows upwards, hence the reversal. With 10 rows of 32-point tiles,
// row 0 lies at y = 288 and row 9 at y = 0. Coordinates are not checked here.
Vec2 TileMapLayer::positionAt(int column, int row) const {
    const TmxMap& map = tilesets_->sets;
    return Vec2(float(column * map.tileWidth), float((layer_.height - 1 - row) * map.tileHeight));
}

const ValueMap* TileMapLayer::propertiesForGID(uint32_t gid) const {
    return tilesets_->sets.tileProperties(gid);
}

void TileMapLayer::draw(Renderer& renderer, const AffineTransform& world) {
    if (getDisplayedOpacity() == 0) return;
    const TmxMap& map = tilesets_->sets;
    const Color3B& c = getDisplayedColor();
    const Color4B color{c.r, c.g, c.b, getDisplayedOpacity()};
    const float tw = float(map.tileWidth), th = float(map.tileHeight);
    for (int row = 0; row < layer_.height; ++row) {
        for (int column = 0; column < layer_.width; ++column) {
            const uint32_t stored = layer_.gidAt(column, row);
            const uint32_t gid = TmxMap::tileId(stored);
            if (gid == 0) continue;
            const TmxTileset* set = map.tilesetFor(gid);
            if (!set) continue;
            // textures runs parallel to the tile sets, so the distance of set from the start of
            // the vector is also its texture's index. This needs set to point into this same map.
            Texture2D* texture = tilesets_->textures[set - map.tilesets.data()];
            if (!texture || set->columns <= 0) continue;

            // The tile's rectangle in the tile-set image, as texture coordinates.
            const uint32_t local = gid - set->firstGid;
            // Each step skips a tile and its gap. With margin 1, spacing 1, 32-pixel tiles, 8
            // columns and first gid 1, gid 11 has local id 10: column 2, row 1, so sx = 1 + 2 * 33
            // = 67 and sy = 1 + 33 = 34.
            const int sx =
                set->margin + int(local % set->columns) * (set->tileWidth + set->spacing);
            const int sy =
                set->margin + int(local / set->columns) * (set->tileHeight + set->spacing);
            const float iw = float(texture->getPixelsWide()), ih = float(texture->getPixelsHigh());
            const float u0 = sx / iw, u1 = (sx + set->tileWidth) / iw;
            const float v0 = sy / ih, v1 = (sy + set->tileHeight) / ih;
            // Corners bottom-left, bottom-right, top-left, top-right of the tile's image.
            Vec2 uv[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
            // Exchanging only bottom-left and top-right mirrors the picture along its other
            // diagonal. Followed by the horizontal flip, that makes a quarter turn clockwise.
            if (stored & kFlipDiagonal) std::swap(uv[0], uv[3]); // the editor swaps the axes first
            if (stored & kFlipHorizontal) {
                std::swap(uv[0], uv[1]);
                std::swap(uv[2], uv[3]);
            }
            if (stored & kFlipVertical) {
                std::swap(uv[0], uv[2]);
                std::swap(uv[1], uv[3]);
            }

            const Vec2 origin = positionAt(column, row);
            // Vertices follow the corner order of uv; changing one order alone would distort the
            // picture.
            const Vertex quad[4] = {{world.apply(origin), color, uv[0]},
                                    {world.apply(origin + Vec2(tw, 0)), color, uv[1]},
                                    {world.apply(origin + Vec2(0, th)), color, uv[2]},
                                    {world.apply(origin + Vec2(tw, th)), color, uv[3]}};
            if (stored & kFlipDiagonal) {
                // Sent as two loose triangles: SDL's software renderer takes a textured quad for
                // a rectangle copy and loses a swap of the axes.
                static const int kLoose[6] = {0, 1, 2, 3, 4, 5};
                const Vertex loose[6] = {quad[0], quad[1], quad[2], quad[2], quad[1], quad[3]};
                renderer.drawTriangles(texture, loose, 6, kLoose, 6);
            } else {
                renderer.drawQuad(texture, quad);
            }
        }
    }
}

} // namespace sugar
