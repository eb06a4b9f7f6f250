/*
 * Checks how level catalogue XML becomes rows, how the file is loaded into the shared game data,
 * and how a target string becomes slots. The parsing tests hand text straight to parse(), then
 * look at the returned rows and at the warnings a log sink has collected. The two load tests write
 * a real file, point the file look-up at it and read the result back through PassGameData. The
 * slot test at the end uses no fixture, as slotsForTarget() is called with nothing but its text.
 */
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/GameContext.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/SlotItem.h"

#include "engine/base/Log.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using passmode::LevelCatalogue;
using passmode::LevelItem;
using passmode::PassGameData;

namespace {

// Each test has its own engine and game contexts: its own file look-up and catalogue.
class LevelCatalogueTest : public ::testing::Test {
protected:
    sugar::EngineContext engine;
    GameContext game;

    // Only warnings and worse are collected, so an empty `logged` means the input raised no
    // complaint, not that nothing was written to the log.
    void SetUp() override {
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level >= sugar::LogLevel::Warning) logged.push_back(line);
        });
    }
    // The sink holds `this`. `logged` is destroyed before the two contexts, which are declared
    // above it, so a line logged while they shut down would land in a dead vector if the sink were
    // still set.
    void TearDown() override { sugar::setLogSink(nullptr); }

    // A content folder of the test's own holding share/stage.xml with `xml`: the tests run in
    // parallel, each in its own process, so one test's file must not be another's.
    void useCatalogueFile(const std::string& xml) {
        dir = std::filesystem::path(WUNDO_BINARY_DIR) / "level-catalogue-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(dir / "share");
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the look-up below is pointed at it.
        std::ofstream(dir / "share" / "stage.xml") << xml;
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(dir.string());
        files->setSearchPaths({});
        // The purge follows the new root and paths, so that nothing remembered from an earlier
        // look-up can answer for this test's file.
        files->purgeCache();
    }

    std::vector<std::string> logged;
    std::filesystem::path dir;
};

// A row with the five required numbers. `extra` goes in just before the closing tag, which is
// where a test adds candy, target or the like.
std::string row(int id, const std::string& extra = "") {
    return "<level><stageid>" + std::to_string(id) +
           "</stageid><move>20</move><onestar>1000</onestar><twostar>2000</twostar>"
           "<threestar>3000</threestar>" +
           extra + "</level>";
}

} // namespace

TEST_F(LevelCatalogueTest, RowsAreReadInFileOrderWhateverTheElementNames) {
    // Row 1 lists its elements out of order and has a space before 25, so fields must be found by
    // name and not by position. Row 0 has no optional elements and shows the defaults: no target,
    // no candy, and stagetype 1.
    const std::string xml = "<?xml version=\"1.0\"?>\n<stages>\n"
                            "  <!-- level 0 is never played -->\n  " +
                            row(0) +
                            "\n  <level>\n    <threestar>9000</threestar><stageid>1</stageid>\n"
                            "    <move> 25</move><onestar>3000</onestar><twostar>6000</twostar>\n"
                            "    <target>1,20,1201,0</target><candy>1,2,3,4</candy>\n"
                            "    <stagetype>2</stagetype>\n  </level>\n  " +
                            row(2, "<candy>2,2,5</candy>") + "\n</stages>\n";
    auto rows = LevelCatalogue::parse(xml, "t.xml");
    // This must stop the test on failure, because rows[1] and rows[2] are read below.
    ASSERT_EQ(rows.size(), 3u);
    const LevelItem& one = rows[1];
    EXPECT_EQ(one.stageid, 1);
    EXPECT_EQ(one.move, 25);
    EXPECT_EQ(one.onestar, 3000);
    EXPECT_EQ(one.twostar, 6000);
    EXPECT_EQ(one.threestar, 9000);
    EXPECT_EQ(one.target, "1,20,1201,0");
    EXPECT_EQ(one.candy, "1,2,3,4");
    EXPECT_EQ(one.stagetype, 2);
    EXPECT_FALSE(rows[0].target);
    EXPECT_FALSE(rows[0].candy);
    EXPECT_EQ(rows[0].stagetype, 1);
    EXPECT_EQ(rows[2].stageid, 2);
    EXPECT_EQ(rows[2].candy, "2,2,5");
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(LevelCatalogueTest, NumbersAreTheirLeadingInteger) {
    // Leading spaces and a sign are accepted, reading stops at the first character that is no
    // digit, text without digits gives 0, and a value too large for an int becomes the largest
    // one.
    const std::pair<const char*, int> cases[] = {
        {"42", 42},    {"  7", 7}, {"-3", -3},
        {"12abc", 12}, {"abc", 0}, {"", 0},
        {"+5", 5},     {"3.9", 3}, {"99999999999", 2147483647},
    };
    for (auto [text, value] : cases) {
        std::string t = text;
        // The same text goes into a required and an optional field. An empty element still counts
        // as present: it gives stagetype 0, not the default 1, and an empty move does not cut the
        // catalogue short.
        auto rows = LevelCatalogue::parse(
            "<s><l><stageid>0</stageid><move>" + t +
                "</move><onestar>1</onestar><twostar>2</twostar><threestar>3</threestar>"
                "<stagetype>" +
                t + "</stagetype></l></s>",
            "t.xml");
        ASSERT_EQ(rows.size(), 1u) << text;
        EXPECT_EQ(rows[0].move, value) << text;
        EXPECT_EQ(rows[0].stagetype, value) << text;
    }
}

TEST_F(LevelCatalogueTest, BadFilesGiveNoRowsAndAreLogged) {
    const char* cases[] = {
        "",                                    // empty file
        "<stages><level><stageid>0</stageid>", // cut off
        "not xml at all",
        "<stages></level></stages>",
    };
    for (const char* xml : cases) {
        // Cleared for each input, so that front() below is a message about this one. It must carry
        // the name handed to parse().
        logged.clear();
        EXPECT_TRUE(LevelCatalogue::parse(xml, "bad.xml").empty()) << xml;
        ASSERT_FALSE(logged.empty()) << xml;
        EXPECT_NE(logged.front().find("bad.xml"), std::string::npos) << logged.front();
    }
}

TEST_F(LevelCatalogueTest, ARowWithoutANumberEndsTheCatalogueBeforeIt) {
    // Later rows keep their level numbers only if none moves up, so the catalogue stops.
    const std::string kColours = "<candy>1,2</candy>";
    const std::string missing[] = {"stageid", "move", "onestar", "twostar", "threestar"};
    for (const std::string& name : missing) {
        std::string broken = row(2, kColours);
        size_t at = broken.find("<" + name + ">");
        // Cuts from the opening tag to the end of the closing one; the 3 stands for the characters
        // of "</" and ">". For stageid the opening tag is at 7 and the closing one at 17, so 17 +
        // 7 + 3 - 7 = 20 characters go, the length of "<stageid>2</stageid>".
        broken.erase(at, broken.find("</" + name + ">") + name.size() + 3 - at);
        logged.clear();
        // Row 3 is sound but must be dropped with the broken row 2, leaving rows 0 and 1. The
        // played rows have colours so that the missing number is the one thing to warn about.
        auto rows = LevelCatalogue::parse(
            "<s>" + row(0) + row(1, kColours) + broken + row(3, kColours) + "</s>", "t");
        EXPECT_EQ(rows.size(), 2u) << name;
        ASSERT_EQ(logged.size(), 1u) << name;
        EXPECT_NE(logged[0].find(name), std::string::npos) << logged[0];
    }
}

TEST_F(LevelCatalogueTest, OddRowsAreKeptWithAWarning) {
    // A wrong level number or a playable row without colours is kept in place; an empty
    // target is a target with no slots.
    auto rows = LevelCatalogue::parse(
        "<s>" + row(0) + row(7, "<candy>1,2</candy>") + row(2, "<target/>") + "</s>", "t");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].stageid, 7);
    EXPECT_EQ(rows[2].target, "");
    // One warning is for level number 7 in place 1, the other for row 2 having no candy. Row 0 has
    // no candy either, but it is not played and raises none.
    EXPECT_EQ(logged.size(), 2u);
}

TEST_F(LevelCatalogueTest, LoadReadsTheFileOncePerProcess) {
    useCatalogueFile("<s>" + row(0) + row(1, "<candy>1,2,3</candy>") + "</s>");
    LevelCatalogue::load();
    ASSERT_EQ(PassGameData::getInstance()->levels().size(), 2u);
    // The file now holds one row and the cache is emptied, so a second read would show up as a
    // size of 1 instead of 2.
    std::ofstream(dir / "share" / "stage.xml") << "<s>" + row(0) + "</s>";
    sugar::FileUtils::getInstance()->purgeCache();
    LevelCatalogue::load();
    EXPECT_EQ(PassGameData::getInstance()->levels().size(), 2u);
    EXPECT_EQ(PassGameData::getInstance()->levelItem(1)->candy, "1,2,3");
}

TEST_F(LevelCatalogueTest, AMissingFileLeavesTheCatalogueEmpty) {
    useCatalogueFile("");
    // Writing the file first and then deleting it leaves the look-up pointed at a real folder that
    // has no catalogue in it.
    std::filesystem::remove(dir / "share" / "stage.xml");
    LevelCatalogue::load();
    EXPECT_TRUE(PassGameData::getInstance()->levels().empty());
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.back().find("share/stage.xml"), std::string::npos) << logged.back();
}

TEST(SlotsForTarget, PairsOfTypeAndCountInTextOrder) {
    struct Case {
        std::optional<std::string> target;
        std::vector<std::pair<int, int>> slots;
    };
    // Fields are taken two at a time and a field without a partner is dropped: ",5,1007," gives 0
    // with 5, then leaves 1007 alone. An empty target and an absent one both give no slots.
    const Case cases[] = {
        {"1,20,1201,0", {{1, 20}, {1201, 0}}},
        {"3,15,4", {{3, 15}}},  // trailing number ignored
        {",5,1007,", {{0, 5}}}, // empty fields read as 0; the trailing comma adds none
        {"1007,,2,8", {{1007, 0}, {2, 8}}},
        {"7", {}},
        {"", {}},
        {std::nullopt, {}},
        {"1,2,3,4,5,6,1101,9,1021,3", {{1, 2}, {3, 4}, {5, 6}, {1101, 9}, {1021, 3}}},
    };
    for (const Case& c : cases) {
        auto slots = passmode::slotsForTarget(c.target);
        // The loop below indexes both lists by the size of one, so a difference in length has to
        // end the test here.
        ASSERT_EQ(slots.size(), c.slots.size()) << c.target.value_or("(none)");
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].candyType, c.slots[i].first);
            EXPECT_EQ(slots[i].count, c.slots[i].second);
            EXPECT_EQ(slots[i].collected, 0);
        }
    }
}
