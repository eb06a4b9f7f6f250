/*
 * Checks that texts are loaded per language, looked up by key and reported when something is
 * wrong. The fixture writes small JSON files into a scratch directory, makes it the resource root
 * and maps short names to those files, so load goes through the same lookup as any other resource.
 * Get answers the key itself when there is no text, which the failure cases use to see that
 * nothing was left behind.
 */
#include "engine/platform/Localization.h"
#include "ServicesTestSupport.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

using sugar::Localization;
using testsupport::LogCapture;

namespace {

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        files->setResourceRoot(dir.path());
        files->setSearchPaths({"./"});
        files->setFilenameLookup({{"share/local/Localized_en", "share/local/Localized_en.json"},
                                  {"share/local/Localized_zh", "share/local/Localized_zh.json"}});
        dir.write("share/local/Localized_en.json",
                  R"({"checkin_success": "You got %d coins!", "code_promote": "My code: ",
                      "quote": "say \"hi\"\nnext line"})");
        dir.write("share/local/Localized_zh.json", R"({"checkin_success": "获得%d金币！"})");
    }
    sugar::EngineContext engine; // the test's own files and texts
    // Members are initialised in declaration order, so engine has to stay above these two
    // pointers.
    sugar::FileUtils* files = sugar::FileUtils::getInstance();
    Localization* texts = Localization::getInstance();
    testsupport::ScratchDir dir;
};

TEST_F(LocalizationTest, LoadsTheLanguageFileThroughTheLookupTable) {
    ASSERT_TRUE(texts->load("en"));
    EXPECT_EQ(texts->get("checkin_success"), "You got %d coins!");
    EXPECT_EQ(texts->get("quote"), "say \"hi\"\nnext line");
    EXPECT_EQ(texts->keys(),
              (std::vector<std::string>{"checkin_success", "code_promote", "quote"}));
    ASSERT_TRUE(texts->load("zh"));
    EXPECT_EQ(texts->get("checkin_success"), "获得%d金币！");
    EXPECT_EQ(texts->sourceName(), "share/local/Localized_zh");
    // A language without its own entry falls back to the English name, even while the Chinese
    // texts are loaded.
    EXPECT_EQ(Localization::fileForLanguage("fr"), "share/local/Localized_en");
}

TEST_F(LocalizationTest, MissingKeyAnswersTheKeyAndIsLoggedOnce) {
    ASSERT_TRUE(texts->load("en"));
    LogCapture log;
    const std::string& first = texts->get("code_get_fail");
    EXPECT_EQ(first, "code_get_fail");
    EXPECT_EQ(texts->get("code_get_fail"), "code_get_fail");
    EXPECT_EQ(&texts->get("code_get_fail"), &first); // a stable reference
    // Three lookups of the same missing key came before this, yet one entry is logged.
    EXPECT_EQ(log.count({"code_get_fail"}), 1);
    // Answering with the key must not make it count as a known text.
    EXPECT_FALSE(texts->has("code_get_fail"));
}

TEST_F(LocalizationTest, BadFilesLeaveNoTextsAndNameTheFault) {
    struct Case {
        const char* content; // null: no file
        const char* expected;
        // Also decides the expected result: a file with at least one usable text loads, so in the
        // last case "a" survives although "b" is a number.
        size_t keysLeft;
    };
    const Case cases[] = {
        {nullptr, "not found", 0},
        {"", "empty", 0},
        {R"({"a": "x", )", "line 1", 0},
        {R"(["a", "b"])", "not a JSON object", 0},
        {"{\"a\": \"\xff\xfe\"}", "byte 0xff", 0},
        {R"({"a": "x", "b": 3, "c": {"d": "e"}})", "\"b\" is not a text", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string name = "share/local/bad.json";
        if (c.content)
            dir.write(name, c.content);
        else
            std::filesystem::remove(dir.path() + "/" + name);
        // Each round reuses the same file name with other content, so anything cached under that
        // name must be dropped before loading.
        files->purgeCache();
        // A fresh capture per round keeps the messages of earlier cases out of the count below.
        LogCapture log;
        bool ok = texts->loadFile(name);
        EXPECT_EQ(ok, c.keysLeft > 0);
        EXPECT_EQ(texts->keys().size(), c.keysLeft);
        EXPECT_EQ(log.count({name, c.expected}), 1)
            << (log.errors().empty() ? "" : log.errors()[0]);
        EXPECT_EQ(texts->get("a"), c.keysLeft ? "x" : "a");
    }
}

} // namespace
