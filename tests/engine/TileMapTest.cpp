/*
 * Loads small tile maps from files or XML text and checks them in two ways: by asking the map and
 * its layers for gids, properties and sizes, and by rendering a scene and sampling pixels. The
 * drawing tests call startHeadless() before they build the map and take a picture after each round
 * of changes. Rows count from the top while points count from the bottom, so sample points have to
 * turn the row round. Refused edits and failed loads are checked through the log as well as the
 * result.
 */
#include "WidgetTestSupport.h"

#include "engine/tilemap/TileMap.h"

namespace sugar::test {
namespace {

// The test maps hold 3 x 3 tiles of 35 points from tiles/cells.png, whose four tiles are
// red, green, blue and yellow (gids 1 to 4). Layer "board" (top row first):
//     1 2 1
//     3 0 3
//     2 4 2
// and layer "marks", hidden at half opacity.
class TileMapTest : public WidgetTest {
protected:
    // Resources come from the test data in the source tree. Tests that need other files switch to
    // the scratch folder themselves.
    void SetUp() override {
        WidgetTest::SetUp();
        useResources(std::string(WUNDO_SOURCE_DIR) + "/tests/engine/data");
    }

    // Whether the pixel at the design point is mostly of that primary colour.
    static bool isRed(Color4B c) { return c.r > 180 && c.g < 80 && c.b < 80; }
    // The limits are loose, so small shifts in colour from rendering do not fail a test.
    static bool isGreen(Color4B c) { return c.g > 150 && c.r < 80 && c.b < 80; }
    static bool isBlue(Color4B c) { return c.b > 180 && c.r < 80 && c.g < 120; }
    static bool isYellow(Color4B c) { return c.r > 200 && c.g > 180 && c.b < 80; }
    static bool isEmpty(Color4B c) { return c.r < 20 && c.g < 20 && c.b < 20; }
    // The centre of tile (column, row) of a map standing at the origin.
    static Vec2 centre(int column, int row) {
        // Row 0 is the top row but y grows upwards, hence 2 - row. Column 2, row 0 gives (87.5,
        // 87.5), and column 0, row 2 gives (17.5, 17.5).
        return {column * 35 + 17.5f, (2 - row) * 35 + 17.5f};
    }
};

TEST_F(TileMapTest, EveryEncodingGivesTheSameLayers) {
    // The four files differ in how they store the gids, so a single set of expectations has to
    // hold for them all.
    for (const char* file : {"maps/small-csv.tmx", "maps/small-base64.tmx", "maps/small-zlib.tmx",
                             "maps/small-gzip.tmx"}) {
        SCOPED_TRACE(file);
        TileMap* map = TileMap::create(file);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getMapSize(), (Size{3, 3}));
        EXPECT_EQ(map->getTileSize(), (Size{35, 35}));
        EXPECT_EQ(map->getContentSize(), (Size{105, 105}));
        TileMapLayer* board = map->layerNamed("board");
        TileMapLayer* marks = map->layerNamed("marks");
        ASSERT_NE(board, nullptr);
        ASSERT_NE(marks, nullptr);
        EXPECT_EQ(map->layerNamed("candy"), nullptr);
        // The children are exactly the tile layers, "board" before "marks", so "marks" is drawn on
        // top when it is shown.
        EXPECT_EQ(map->getChildren(), (std::vector<Node*>{board, marks}));
        EXPECT_TRUE(board->isVisible());
        EXPECT_FALSE(marks->isVisible());
        // Half of 255 is 127.5, which is rounded up.
        EXPECT_EQ(marks->getOpacity(), 128);

        // The table is indexed by row first, while tileGIDAt() takes the column first.
        const uint32_t expected[3][3] = {{1, 2, 1}, {3, 0, 3}, {2, 4, 2}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                EXPECT_EQ(board->tileGIDAt(column, row), expected[row][column]);
        EXPECT_EQ(marks->tileGIDAt(Vec2(2, 0)), 4u);
        EXPECT_EQ(map->getProperties().at("level").asInt(), 1);
    }
}

TEST_F(TileMapTest, TilePropertiesAreFoundByGid) {
    TileMap* map = TileMap::create("maps/small-csv.tmx");
    ASSERT_NE(map, nullptr);
    TileMapLayer* board = map->layerNamed("board");
    // Column 1 of the top row holds gid 2, so the lookup goes from a cell to its gid to the
    // properties.
    const ValueMap* green = map->propertiesForGID(board->tileGIDAt(1, 0));
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->at("color").asInt(), 2);
    const ValueMap* yellow = board->propertiesForGID(4);
    ASSERT_NE(yellow, nullptr);
    EXPECT_EQ(yellow->at("sleep").asInt(), 4);
    // A tile without properties, the empty cell's gid 0 and a gid past the last tile all give
    // null, so callers must check before reading.
    EXPECT_EQ(map->propertiesForGID(1), nullptr);
    EXPECT_EQ(map->propertiesForGID(0), nullptr);
    EXPECT_EQ(map->propertiesForGID(99), nullptr);
}

TEST_F(TileMapTest, TilesChangeAndBadEditsAreRefused) {
    TileMap* map = TileMap::create("maps/small-csv.tmx");
    ASSERT_NE(map, nullptr);
    TileMapLayer* board = map->layerNamed("board");
    // Removing a tile leaves gid 0 in its cell, the same value an empty cell has from the start.
    board->removeTileAt(0, 0);
    board->setTileGID(4, Vec2(1, 1));
    EXPECT_EQ(board->tileGIDAt(0, 0), 0u);
    EXPECT_EQ(board->tileGIDAt(1, 1), 4u);

    // The columns run from 0 to 2, so 3 is the first one outside. Gid 5 is the first past the four
    // tiles, and it is refused although its cell is valid.
    struct Bad {
        uint32_t gid;
        int column, row;
        const char* logged;
    } bad[] = {{2, 3, 0, "outside the 3 x 3 layer \"board\""},
               {2, -1, 2, "outside"},
               {5, 2, 2, "no tile set of layer \"board\" holds gid 5"}};
    for (const Bad& b : bad) {
        // Without this, the "outside" message of the first case would also satisfy the second.
        logged.clear();
        board->setTileGID(b.gid, b.column, b.row);
        EXPECT_TRUE(loggedContaining(b.logged)) << b.logged;
    }
    // The refused gid 5 was aimed at this cell, which keeps its old tile.
    EXPECT_EQ(board->tileGIDAt(2, 2), 2u);
    logged.clear();
    // Reading outside the layer gives 0 just as an empty cell does; only the log tells the two
    // apart.
    EXPECT_EQ(board->tileGIDAt(0, 3), 0u);
    EXPECT_TRUE(loggedContaining("outside"));
}

TEST_F(TileMapTest, TheMapDrawsItsVisibleLayers) {
    startHeadless();
    TileMap* map = TileMap::create("maps/small-zlib.tmx");
    ASSERT_NE(map, nullptr);
    runScene()->addChild(map);

    Image image = picture();
    // These points are tile centres: 17.5 is half a tile, and 87.5 is two tiles plus a half, which
    // is the top row.
    EXPECT_TRUE(isRed(at(image, 17.5f, 87.5f)));
    EXPECT_TRUE(isGreen(at(image, 52.5f, 87.5f)));
    EXPECT_TRUE(isBlue(at(image, 17.5f, 52.5f)));
    EXPECT_TRUE(isEmpty(at(image, 52.5f, 52.5f)));
    EXPECT_TRUE(isYellow(at(image, 52.5f, 17.5f)));
    // The hidden layer's yellow tile over the top-right corner is not drawn.
    EXPECT_TRUE(isRed(at(image, 87.5f, 87.5f)));
    // The tiles fill the map's 105 x 105 points and nothing else (to the renderer's last pixel).
    Rect drawn = boxOf(image, [](Color4B c) { return !isEmpty(c); });
    EXPECT_NEAR(drawn.minX(), 0, 0.5f);
    EXPECT_NEAR(drawn.minY(), 0, 0.5f);
    EXPECT_NEAR(drawn.maxX(), 105, 0.5f);
    EXPECT_NEAR(drawn.maxY(), 105, 0.5f);

    TileMapLayer* board = map->layerNamed("board");
    // The layer has already been drawn once, so these edits must reach the next picture too.
    board->removeTileAt(0, 0);
    board->setTileGID(3, 1, 1);
    map->layerNamed("marks")->setVisible(true);
    map->setPosition(100, 200);
    image = picture();
    auto here = [&](int column, int row) {
        Vec2 p = centre(column, row) + Vec2(100, 200);
        return at(image, p.x, p.y);
    };
    EXPECT_TRUE(isEmpty(here(0, 0)));
    EXPECT_TRUE(isBlue(here(1, 1)));
    // Half-transparent yellow over red.
    Color4B corner = here(2, 0);
    // Red is full in both colours and stays high, while the green of yellow comes through at about
    // half, near 128.
    EXPECT_GT(corner.r, 200);
    EXPECT_GT(corner.g, 90);
    EXPECT_LT(corner.g, 160);

    board->setVisible(false);
    map->layerNamed("marks")->setVisible(false);
    image = picture();
    // With both layers hidden no pixel passes the test, and the box is the empty rectangle.
    EXPECT_EQ(boxOf(image, [](Color4B c) { return !isEmpty(c); }), Rect());
}

TEST_F(TileMapTest, FlippedTilesDrawFlipped) {
    // maps/flips.tmx: one 36-point tile whose quadrants are red, green (top), blue, yellow
    // (bottom), four times: as it is, flipped horizontally, vertically, and diagonally.
    startHeadless();
    TileMap* map = TileMap::create("maps/flips.tmx");
    ASSERT_NE(map, nullptr);
    runScene()->addChild(map);
    // This tile is stored flipped, yet the gid comes back without its flip flags.
    EXPECT_EQ(map->layerNamed("flips")->tileGIDAt(1, 0), 1u);
    Image image = picture();
    using Test = bool (*)(Color4B);
    // A diagonal flip mirrors the tile along the line from top left to bottom right, so only the
    // top right and bottom left quadrants change places.
    struct Case {
        const char* flip;
        Test topLeft, topRight, bottomLeft, bottomRight;
    } cases[] = {
        {"none", isRed, isGreen, isBlue, isYellow},
        {"horizontal", isGreen, isRed, isYellow, isBlue},
        {"vertical", isBlue, isYellow, isRed, isGreen},
        {"diagonal", isRed, isBlue, isGreen, isYellow},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].flip);
        // The copies stand side by side, 36 points apart, and 9 and 27 are the quadrant centres
        // within one. The second copy is sampled at x 45 and 63.
        const float x = i * 36;
        EXPECT_TRUE(cases[i].topLeft(at(image, x + 9, 27)));
        EXPECT_TRUE(cases[i].topRight(at(image, x + 27, 27)));
        EXPECT_TRUE(cases[i].bottomLeft(at(image, x + 9, 9)));
        EXPECT_TRUE(cases[i].bottomRight(at(image, x + 27, 9)));
    }
}

TEST_F(TileMapTest, UnreadableMapsGiveNoNode) {
    scratch.useAsResourceRoot();
    scratch.write("maps/empty.tmx", "");
    // The text stops in the middle of an attribute, so the XML itself cannot be parsed.
    scratch.write("maps/cut.tmx", "<?xml version=\"1.0\"?><map version=\"1.10\" orientation=");
    struct Case {
        const char* file;
        const char* logged;
    } cases[] = {{"maps/none.tmx", "\"maps/none.tmx\" not found"},
                 {"maps/empty.tmx", "maps/empty.tmx"},
                 {"maps/cut.tmx", "maps/cut.tmx"}};
    for (const Case& c : cases) {
        logged.clear();
        EXPECT_EQ(TileMap::create(c.file), nullptr) << c.file;
        EXPECT_TRUE(loggedContaining(c.logged)) << c.file;
    }
}

TEST_F(TileMapTest, AMissingTileSetImageLeavesItsTilesUndrawn) {
    startHeadless();
    scratch.useAsResourceRoot();
    // The map text is read by its full path because the resource root is now the scratch folder,
    // which has no tile image.
    const std::string text = FileUtils::getInstance()->readText(
        std::string(WUNDO_SOURCE_DIR) + "/tests/engine/data/maps/small-csv.tmx");
    TileMap* map = TileMap::createWithXml(text, "maps/small-csv.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(loggedContaining("could not be loaded"));
    // The map is still built and its gids can be read; the missing picture only affects drawing.
    EXPECT_EQ(map->layerNamed("board")->tileGIDAt(0, 0), 1u);
    runScene()->addChild(map);
    Image image = picture();
    EXPECT_EQ(boxOf(image, [](Color4B c) { return !isEmpty(c); }), Rect());
}

} // namespace
} // namespace sugar::test
