// The shipped levels: every catalogue row and tile map is one the board can be built from and
// whose objectives the board can meet.
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/SlotItem.h"

#include "engine/base/Log.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/tilemap/TmxParser.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Levels run from 1 to this number, each with its own map file. The catalogue has one row more,
// because row 0 is there but not played, which makes a row's index its level number.
constexpr int kLevels = 160;

// Points the file look-up at the shipped resources instead of a folder of its own. The sink
// gathers warnings, so a catalogue that loads with complaints fails even when its row count is
// right.
class LevelContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level >= sugar::LogLevel::Warning) logged.push_back(line);
        });
        files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
    }
    void TearDown() override { sugar::setLogSink(nullptr); }

    sugar::EngineContext engine; // the test's own files and sprite frames
    sugar::FileUtils* files = nullptr;
    std::vector<std::string> logged;
};

// Parses the text directly rather than through load(), so no game context or shared level list is
// needed.
std::vector<passmode::LevelItem> catalogue() {
    return passmode::LevelCatalogue::parse(
        sugar::FileUtils::getInstance()->readText("share/stage.xml"), "share/stage.xml");
}

} // namespace

TEST_F(LevelContentTest, TheCatalogueHoldsEveryLevelInOrder) {
    auto rows = catalogue();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kLevels + 1));
    EXPECT_TRUE(logged.empty()) << logged.front();
    for (int n = 1; n <= kLevels; ++n) {
        const passmode::LevelItem& row = rows[n];
        SCOPED_TRACE("level " + std::to_string(n));
        EXPECT_EQ(row.stageid, n);
        EXPECT_GT(row.move, 0);
        EXPECT_LT(0, row.onestar);
        EXPECT_LT(row.onestar, row.twostar);
        EXPECT_LT(row.twostar, row.threestar);
        ASSERT_TRUE(row.candy);
        std::set<int> colours;
        // Each character other than a comma is read as one colour, which fits only one-digit
        // colours. The set drops repeats, so "1,2,2" counts as two colours and fails the minimum
        // of three.
        for (char c : *row.candy)
            if (c != ',') colours.insert(c - '0');
        EXPECT_GE(colours.size(), 3u);
        EXPECT_GE(*colours.begin(), 1);
        EXPECT_LE(*colours.rbegin(), 6);
        auto slots = passmode::slotsForTarget(row.target);
        EXPECT_GE(slots.size(), 1u);
        EXPECT_LE(slots.size(), 4u); // the screen shows four
    }
}

TEST_F(LevelContentTest, EveryMapIsABoardTheObjectivesFit) {
    auto rows = catalogue();
    ASSERT_EQ(rows.size(), static_cast<size_t>(kLevels + 1));
    const std::set<uint32_t> blockIds = {4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
    // Translates a block's tile id into the type number that targets use: two blocks with id 9 on
    // the map can meet a target of up to 2 of type 1101.
    const std::map<uint32_t, int> pieceOfBlock = {{9, 1101}, {10, 1102}, {11, 1301}, {12, 1302}};
    for (int n = 1; n <= kLevels; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        const std::string name = "share/map/" + std::to_string(n) + ".tmx";
        auto result = sugar::TmxParser::parse(files->readText(name), name);
        ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
        const sugar::TmxMap& map = *result.map;
        ASSERT_EQ(map.width, 9);
        ASSERT_EQ(map.height, 9);
        EXPECT_EQ(map.tileWidth, 35);
        ASSERT_EQ(map.tilesets.size(), 1u);
        EXPECT_TRUE(files->isFileExist(map.tilesets[0].image)) << map.tilesets[0].image;
        const sugar::TmxLayer* title = map.layer("title");
        const sugar::TmxLayer* start = map.layer("start");
        // These two layers are required, while candy, block and ice may be missing from a map.
        ASSERT_TRUE(title && start);
        const sugar::TmxLayer* candy = map.layer("candy");
        const sugar::TmxLayer* block = map.layer("block");
        const sugar::TmxLayer* ice = map.layer("ice");
        // A missing layer reads as 0 everywhere, the same as an empty cell, so the checks below
        // need no special case for it.
        auto at = [](const sugar::TmxLayer* layer, int x, int t) {
            return layer ? sugar::TmxMap::tileId(layer->gidAt(x, t)) : 0u;
        };

        int iceCount = 0, cookies = 0, cookieBlocks = 0;
        std::map<int, int> pieces; // XR pieces, cakes and donuts on the board
        std::set<int> exitColumns, xrColumns;
        for (int x = 0; x < 9; ++x) {
            // Counted afresh for each column, while the counts declared above run over the whole
            // board because targets are compared with board totals.
            int producers = 0, ends = 0, highest = -1, producerRow = -1;
            for (int t = 0; t < 9; ++t) {
                const bool cell = at(title, x, t) != 0;
                const uint32_t s = at(start, x, t), b = at(block, x, t), c = at(candy, x, t),
                               i = at(ice, x, t);
                // A cell exists where the title layer has a tile. Elsewhere the other four layers
                // must be empty, and their ids joined by OR give 0 only if each of them is 0.
                if (!cell) {
                    EXPECT_EQ(s | b | c | i, 0u) << "outside the board at " << x << "," << t;
                    continue;
                }
                if (highest < 0) highest = t;
                // In the start layer 58 marks a producer and both 59 and 60 end a column; 60 also
                // makes it an exit column.
                producers += s == 58;
                ends += s == 59 || s == 60;
                if (s == 58) producerRow = t;
                if (s == 60) exitColumns.insert(x);
                if (b) {
                    EXPECT_TRUE(blockIds.count(b)) << b;
                    EXPECT_EQ(c, 0u) << "a candy under a block at " << x << "," << t;
                    // Ids 5 to 7 all count as cookies, and 7 is counted a second time on its own
                    // so that a cookie target can rule it out below.
                    cookies += b >= 5 && b <= 7;
                    cookieBlocks += b == 7;
                    if (pieceOfBlock.count(b)) ++pieces[pieceOfBlock.at(b)];
                    if (b == 9 || b == 10) xrColumns.insert(x);
                }
                if (c) {
                    // A candy tile has to name its colour under "color" or, failing that, "sleep".
                    // With neither, at() throws and the test fails.
                    const sugar::ValueMap* props = map.tileProperties(c);
                    ASSERT_NE(props, nullptr) << c;
                    auto colour = props->count("color") ? props->at("color") : props->at("sleep");
                    EXPECT_GE(colour.asInt(), 1);
                    EXPECT_LE(colour.asInt(), 6);
                }
                if (i == 3) {
                    EXPECT_EQ(b, 0u) << "ice must lie on a candy at " << x << "," << t;
                    ++iceCount;
                }
            }
            // A column with no cells needs no producer and no end, so the checks below would
            // wrongly fail it.
            if (highest < 0) continue;
            EXPECT_EQ(producers, 1) << "column " << x;
            // New candies must enter at the top cell: if the column's first title tile is at t =
            // 2, its producer has to be at t = 2 as well.
            EXPECT_EQ(producerRow, highest) << "column " << x;
            EXPECT_EQ(ends, 1) << "column " << x;
        }
        // A column holding block 9 or 10 must end in a 60; a 59 ends the column but does not count
        // as an exit.
        for (int x : xrColumns) EXPECT_TRUE(exitColumns.count(x)) << "no exit under column " << x;

        // Ice and cookie targets must match the board's count exactly, other pieces may be asked
        // for up to the number placed, and colours 1 to 6 need just a positive count. A type not
        // in pieceOfBlock finds 0 pieces here, so no count can pass both of its checks.
        for (const auto& slot : passmode::slotsForTarget(rows[n].target)) {
            const int type = slot.candyType;
            if (type == 1201) {
                EXPECT_EQ(slot.count, iceCount);
                EXPECT_GT(iceCount, 0);
            } else if (type == 1007) {
                EXPECT_EQ(slot.count, cookies);
                EXPECT_EQ(cookieBlocks, 0) << "cookie blocks never leave the board";
            } else if (type > 6) {
                EXPECT_GT(slot.count, 0) << type;
                EXPECT_LE(slot.count, pieces[type]) << type;
            } else {
                EXPECT_GT(slot.count, 0);
            }
        }
    }
}

TEST_F(LevelContentTest, ThePicturesOfTheBoardAreThere) {
    for (int code = 1; code <= 15; ++code) {
        std::string name = "share/border/Tile_" + std::to_string(code) + "@2x.png";
        EXPECT_TRUE(files->isFileExist(name)) << name;
    }
    for (int colour = 1; colour <= 6; ++colour) {
        std::string name = "share/score" + std::to_string(colour) + ".png";
        EXPECT_TRUE(files->isFileExist(name)) << name;
    }
    EXPECT_TRUE(files->isFileExist("passmode_images/icon_down_arrow.png"));
    // The frames can be found by name only once their plist is loaded, so a failed load ends the
    // test before the look-ups.
    auto* frames = sugar::SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames->addSpriteFramesWithFile("ani/thunder.plist"));
    for (int i = 1; i <= 3; ++i) {
        std::string name = "ani/thunder/thunder_" + std::to_string(i) + ".png";
        EXPECT_NE(frames->findSpriteFrame(name), nullptr) << name;
    }
    frames->removeSpriteFramesFromFile("ani/thunder.plist");
}
