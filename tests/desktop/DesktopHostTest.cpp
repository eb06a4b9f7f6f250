// What the desktop host does with the phone's buttons: addresses opened in the browser or a
// "not available here" note, the share picture saved into the pictures folder.
#include "desktop/DesktopHost.h"
#include "Classes/ScreenUtils.h"
#include "engine/base/MainQueue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The parameters go in as raw JSON, unescaped, so a caller passes a complete object. With one
// argument, message("startRec") ends in "calling_method_params":{}.
std::string message(const std::string& name, const std::string& params = "{}") {
    return "{\"calling_method_name\":\"" + name + "\",\"calling_method_params\":" + params + "}";
}

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        sugar::MainQueue::adoptCurrentThread();
        // One test counts what drain() runs, so tasks left over from an earlier test have to go
        // first.
        sugar::MainQueue::drain();
        // Both callbacks only record what the host asks for, so no real browser starts. They write
        // to members of the fixture, which outlive each call made in a test body.
        host.setNotifier([this](const std::string& text) { notes.push_back(text); });
        host.setOpener([this](const std::string& url) {
            browser.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        sugar::MainQueue::drain();
        // Most tests here never create the folder; remove_all treats a missing path as nothing to
        // do.
        fs::remove_all(folder);
    }
    desktop::DesktopHost host;
    std::vector<std::string> notes, browser;
    // The process id keeps test processes that run at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("wundo-host-" + std::to_string(getpid()));
};

TEST_F(DesktopHostTest, ButtonsOpenTheirAddressesOrSayTheyAreNotHere) {
    struct Case {
        std::string message;
        std::string opened; // empty: a note that it is not available
    };
    // The order is feedback, games, rating. With the third left empty, startRate has nowhere to go
    // and must end in a note.
    host.setLinks({"https://example.test/feedback", "https://example.test/games", ""});
    const Case cases[] = {
        {message("startFeedback"), "https://example.test/feedback"},
        {message("startExchangeAd"), "https://example.test/games"},
        {message("startRate", R"({"to_be_called":"onRated"})"), ""},
        {message("startRec", R"({"apkurl":"http://example.test/farm.apk"})"),
         "http://example.test/farm.apk"},
        // An address from the online configuration that is not a web page is never opened.
        {message("startRec", R"({"apkurl":"file:///etc/passwd"})"), ""},
        {message("startRec", R"({"apkurl":""})"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Both lists start empty for each case, so the counts below belong to this one message.
        browser.clear();
        notes.clear();
        host.receive(c.message);
        // The two outcomes exclude each other: either one note and no page, or one page and no
        // note.
        if (c.opened.empty()) {
            EXPECT_TRUE(browser.empty());
            ASSERT_EQ(notes.size(), 1u);
            EXPECT_EQ(notes[0], localizedText("desktop_not_here"));
        } else {
            EXPECT_EQ(browser, std::vector<std::string>{c.opened});
            EXPECT_TRUE(notes.empty());
        }
    }
    // Messages the desktop does nothing with are only kept.
    host.receive(message("showScreenAd"));
    // Refused messages are kept as well as served ones: six cases and the one above make seven.
    EXPECT_EQ(host.messages().size(), std::size(cases) + 1);
}

TEST_F(DesktopHostTest, ARatingIsAnsweredOnlyWhenThePageOpened) {
    // Replaces the opener from SetUp. A false result counts as a page that is not available, even
    // though a rating address is set.
    host.setOpener([&](const std::string&) { return false; }); // the browser did not start
    host.setLinks({"", "", "https://example.test/rate"});
    host.receive(message("startRate", R"({"to_be_called":"onRated"})"));
    EXPECT_EQ(notes, std::vector<std::string>{localizedText("desktop_not_here")});
    host.setOpener([](const std::string&) { return true; });
    notes.clear();
    host.receive(message("startRate", R"({"to_be_called":"onRated"})"));
    EXPECT_TRUE(notes.empty());
    // Only the second rating's answer waits in the main queue.
    EXPECT_EQ(sugar::MainQueue::drain(), 1);
}

TEST_F(DesktopHostTest, AShareSavesItsPictureIntoThePicturesFolder) {
    fs::create_directories(folder);
    const fs::path picture = folder / "image-1.jpg";
    // The unnamed stream closes at the end of this statement, so the picture is fully written
    // before the host reads it.
    std::ofstream(picture) << "a picture";
    host.setPicturesFolder((folder / "Pictures").string());
    // The raw string stops just after the quote that opens imagePath; the path follows, and the
    // last piece closes the quote and both the object.
    host.receive(message("startShare", R"({"to_be_called":"onShared","content":"x","imagePath":")" +
                                           picture.string() + "\"}"));
    std::vector<fs::path> saved;
    for (const auto& entry : fs::directory_iterator(folder / "Pictures")) saved.push_back(entry);
    // The lines below read saved[0], so a wrong count has to end the test here.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].extension(), ".jpg");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix check.
    EXPECT_EQ(saved[0].filename().string().rfind("wundo-", 0), 0u);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find(saved[0].string()), std::string::npos) << notes[0];
}

TEST(DesktopHostFolders, ThePicturesFolderFollowsTheUsersSettings) {
    const fs::path home = fs::temp_directory_path() / ("wundo-home-" + std::to_string(getpid()));
    fs::create_directories(home / ".config");
    // C++ leaves $HOME as it stands, so the file holds the variable's name and picturesFolder()
    // has to expand it.
    std::ofstream(home / ".config/user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const char* oldHome = std::getenv("HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv changes the
    // variable.
    const std::string keepHome = oldHome ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    // Without this the lookup could leave the temporary home and read the settings of whoever runs
    // the test.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(desktop::DesktopHost::picturesFolder(), (home / "Bilder").string());
    fs::remove(home / ".config/user-dirs.dirs");
    // With the settings file gone, the answer falls back to Pictures under the home folder.
    EXPECT_EQ(desktop::DesktopHost::picturesFolder(), (home / "Pictures").string());
    setenv("XDG_PICTURES_DIR", "/srv/pictures", 1);
    EXPECT_EQ(desktop::DesktopHost::picturesFolder(), "/srv/pictures");
    unsetenv("XDG_PICTURES_DIR");
    setenv("HOME", keepHome.c_str(), 1);
    fs::remove_all(home);
}

} // namespace
