/*
 * Checks how FileUtils turns a name into a file: the lookup table renames it, a name that climbs
 * out of the root is refused, and the search paths are then tried in order. The fixture builds a
 * scratch resource root with a root copy and per-language copies whose contents say where they
 * came from, so reading the text reveals which folder won. The remaining tests cover missing
 * names, exact bytes and the writable folder.
 */
#include "engine/platform/FileUtils.h"
#include "ServicesTestSupport.h"
#include "engine/platform/EngineContext.h"

#include <gtest/gtest.h>

using sugar::FileUtils;
using testsupport::LogCapture;
using testsupport::ScratchDir;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir.useAsResourceRoot();
        dir.write("root.txt", "at root");
        dir.write("images/title.png", "title at root");
        dir.write("share/Localized_zh/images/title.png", "title zh");
        dir.write("share/Localized_en/images/title.png", "title en");
        // This file and the next exist in one language folder each, which shows whether that
        // folder was searched.
        dir.write("share/Localized_en/images/only_en.png", "only en");
        dir.write("share/Localized_zh/images/only_zh.png", "only zh");
    }
    // The game's order: the root first, then the device's language, then English.
    void useLanguage(bool chinese) {
        std::vector<std::string> paths{"./"};
        if (chinese) paths.push_back("share/Localized_zh");
        paths.push_back("share/Localized_en");
        fu->setSearchPaths(paths);
    }

    sugar::EngineContext engine; // the test's own files service
    // Members are built in declaration order, so this must stay below engine; above it, the
    // pointer would not be to this context's service.
    FileUtils* fu = FileUtils::getInstance();
    ScratchDir dir;
};

TEST_F(FilesTest, SearchPathsAreTriedInOrderPerLanguage) {
    struct Case {
        bool chinese;
        std::string name;
        std::string content; // "" = not found
    };
    const Case cases[] = {
        {false, "root.txt", "at root"},
        {false, "images/title.png", "title at root"}, // the root wins over every language
        {false, "images/only_en.png", "only en"},
        {false, "images/only_zh.png", ""}, // the Chinese folder is not searched
        {true, "images/only_zh.png", "only zh"},
        {true, "images/only_en.png", "only en"}, // English stays the fallback
        {true, "images/none.png", ""},
    };
    for (const Case& c : cases) {
        useLanguage(c.chinese);
        SCOPED_TRACE(c.name + (c.chinese ? " (zh)" : " (en)"));
        // A new capture for each row keeps one row's log lines out of the next row's count.
        LogCapture log;
        EXPECT_EQ(fu->readText(c.name), c.content);
        EXPECT_EQ(fu->isFileExist(c.name), !c.content.empty());
        if (c.content.empty()) {
            EXPECT_EQ(fu->fullPathForFilename(c.name), "");
            EXPECT_GE(log.count({c.name}), 1);
        } else {
            std::string full = fu->fullPathForFilename(c.name);
            EXPECT_TRUE(FileUtils::isAbsolutePath(full)) << full;
            // The root's search path is "./", and joining it to the root must not leave "/./" in
            // the result.
            EXPECT_EQ(full.find("/./"), std::string::npos) << full;
        }
    }
    // The last row uses Chinese, hence three paths: the root, Chinese and English.
    EXPECT_EQ(fu->searchPaths().size(), 3u);
}

// With no copy under the root, the search falls through "./" to the first language folder that has
// the file.
TEST_F(FilesTest, LanguageFolderWinsWhenTheRootHasNoCopy) {
    dir.write("share/Localized_zh/images/button.png", "button zh");
    dir.write("share/Localized_en/images/button.png", "button en");
    useLanguage(true);
    EXPECT_EQ(fu->readText("images/button.png"), "button zh");
    useLanguage(false); // changing the paths forgets what was resolved before
    EXPECT_EQ(fu->readText("images/button.png"), "button en");
}

TEST_F(FilesTest, LookupTableRenamesBeforeSearching) {
    dir.write("share/local/Localized_en.json", "{}");
    dir.write("fileLookup.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>filenames</key><dict>
    <key>share/local/Localized_en</key><string>share/local/Localized_en.json</string>
    <key>logo</key><string>images/only_en.png</string>
    <key>broken</key><integer>3</integer>
  </dict>
  <key>metadata</key><dict><key>version</key><integer>1</integer></dict>
</dict></plist>)");
    useLanguage(false);
    LogCapture log;
    // The entry whose value is an integer is skipped with one log line naming the table and the
    // key, and the load still succeeds for the others.
    ASSERT_TRUE(fu->loadFilenameLookup("fileLookup.plist"));
    EXPECT_EQ(fu->readText("share/local/Localized_en"), "{}");
    EXPECT_EQ(fu->readText("logo"), "only en");
    // A name with no entry in the table comes back unchanged.
    EXPECT_EQ(fu->lookupName("root.txt"), "root.txt");
    EXPECT_EQ(log.count({"fileLookup.plist", "broken"}), 1);
}

TEST_F(FilesTest, LookupTableThatCannotBeReadLeavesNoTable) {
    fu->setFilenameLookup({{"a", "root.txt"}});
    // A null content means the file is not written at all. The second is well formed but has no
    // "filenames" dictionary, and the third breaks off inside one.
    const std::pair<const char*, const char*> bad[] = {
        {"missing.plist", nullptr},
        {"nodict.plist", "<plist><dict><key>other</key><string>x</string></dict></plist>"},
        {"garbage.plist", "<plist><dict><key>"},
    };
    for (auto [name, content] : bad) {
        SCOPED_TRACE(name);
        if (content) dir.write(name, content);
        LogCapture log;
        EXPECT_FALSE(fu->loadFilenameLookup(name));
        EXPECT_GE(log.count({name}), 1);
        // Before the failed load "a" stood for "root.txt"; getting "a" back shows that the old
        // table was dropped, not kept.
        EXPECT_EQ(fu->lookupName("a"), "a");
    }
}

TEST_F(FilesTest, NamesThatClimbOutOfTheRootAreRefused) {
    ScratchDir outside;
    std::string secret = outside.write("secret.txt", "secret");
    // The name begins with two dots but is not the path part "..", so it must not be refused.
    dir.write("images/..hidden.png", "dots in a name are fine");
    // From outside the root, reach the secret relative to the root folder.
    std::string climb =
        "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.txt";
    useLanguage(false);
    // A harmless-looking name is mapped to the climbing path, so the check has to apply to the
    // name after renaming.
    fu->setFilenameLookup({{"innocent.png", climb}});
    // The second name goes down one folder and up two, ending one level above the root even though
    // it starts inside it.
    for (const std::string& name : {climb, std::string("images/../../x/secret.txt"),
                                    std::string("innocent.png"), std::string("..")}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(fu->fullPathForFilename(name), "");
        EXPECT_EQ(fu->readText(name), "");
        EXPECT_GE(log.count({"refused"}), 1);
    }
    EXPECT_EQ(fu->readText("images/..hidden.png"), "dots in a name are fine");
    // An absolute path is the caller's own choice (the data folder) and is not searched.
    EXPECT_EQ(fu->fullPathForFilename(secret), secret);
    EXPECT_EQ(fu->readText(secret), "secret");
    // An absolute path still has to exist; otherwise the result is empty, as for a relative name.
    EXPECT_EQ(fu->fullPathForFilename(outside.path() + "/nothing"), "");
}

TEST_F(FilesTest, MissingNameIsLoggedOnceAndReadsAsEmpty) {
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fu->fullPathForFilename("sounds/none.wav"), "");
        EXPECT_TRUE(fu->readBytes("sounds/none.wav").empty());
    }
    // Three rounds of two calls make six failed look-ups of the same name, but one log line.
    EXPECT_EQ(log.count({"sounds/none.wav"}), 1);
    EXPECT_FALSE(fu->isFileExist(""));
    EXPECT_FALSE(fu->isFileExist("images")); // a folder is not a file
}

TEST_F(FilesTest, ReadsBytesExactly) {
    // The length is given because the text holds a zero byte; without it the string would end
    // after four bytes instead of nine.
    std::string binary("\x89PNG\0\r\n\x1a\xff", 9);
    dir.write("blob.bin", binary);
    auto bytes = fu->readBytes("blob.bin");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), binary);
}

TEST_F(FilesTest, WritablePathIsMadeAndEndsInSlash) {
    std::string before = fu->writablePath();
    // Neither "data" nor "deeper" exists yet, so both levels have to be made.
    std::string data = dir.path() + "/data/deeper";
    ASSERT_TRUE(fu->setWritablePath(data));
    EXPECT_EQ(fu->writablePath(), data + "/");
    EXPECT_TRUE(std::filesystem::is_directory(data));
    LogCapture log;
    // A folder cannot be made beneath a regular file, so the call fails, logs once and leaves the
    // earlier path in force.
    EXPECT_FALSE(fu->setWritablePath(dir.path() + "/root.txt/sub")); // under a file
    EXPECT_EQ(fu->writablePath(), data + "/");
    EXPECT_EQ(log.count({"root.txt/sub"}), 1);
    fu->setWritablePath(before);
}

} // namespace
