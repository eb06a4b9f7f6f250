/*
 * Exercises the analytics layer from the outside, through the free functions and static classes
 * that game code calls, with a recording sink on the receiving end. A typical test chooses sinks,
 * installs or withholds the plug-in, makes calls and compares the recorder's JSON lines with exact
 * text. Warnings captured from the engine log show which bad input was reported. The plug-in,
 * sinks and settings belong to a GameContext, so one has to exist before they are set. The closing
 * test checks the settings alone and makes its own contexts.
 */
#include "Classes/bridge/Analytics.h"
#include "Classes/GameContext.h"
#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/bridge/JsonLinesAnalyticsSink.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <jansson.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Gives a test its own context, an in-memory sink and a scratch folder, and diverts the engine log
// into vectors. The sink is only created here; a test has to install it before anything reaches
// it.
class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<GameContext>();
        recorder = std::make_shared<RecordingAnalyticsSink>();
        // The test's name keeps the folders of different tests apart. The seed can be the same in
        // two runs, so a folder left by an aborted run is removed before a new one is made.
        dir = fs::temp_directory_path() /
              ("wundo-analytics-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The lambda captures this, so it must not outlive the fixture; TearDown replaces it
        // first.
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level >= sugar::LogLevel::Warning) logged.push_back(line);
            all.push_back(line);
        });
    }
    void TearDown() override {
        sugar::setLogSink(nullptr);
        // Ending the context drops the sinks it holds, so a file one of them keeps open is closed
        // before the folder is deleted.
        game_.reset();
        fs::remove_all(dir);
    }

    // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the
    // end of its statement, so the file is complete by the time its path is returned.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The launch sequence's calls on the plug-in, and a few a screen makes.
    void callEverything() {
        analyticsSetDebugMode(false);
        // The key is read from the settings at this moment, so a test that wants a particular key
        // sets it before calling this.
        analyticsStartSession(s_strAppKey());
        analyticsSetCaptureExceptions(true);
        analyticsSetSessionContinueMillis(10000);
        analyticsCall("updateOnlineConfig");
        analyticsCall("setReportLocation", true);
        analyticsCall("logPageView");
        analyticsLogEvent("main_click_help");
        analyticsLogEvent("add_heart", {{"type", "full"}, {"level", "12"}});
        analyticsStopSession();
    }
    Strings lines() const { return recorder->jsonLines(); }
    bool loggedContaining(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<GameContext> game_; // the test's own plug-in, sinks and settings
    std::shared_ptr<RecordingAnalyticsSink> recorder;
    fs::path dir;
    // logged holds warnings and worse, for checks on reported problems; all holds lines of every
    // level, for checks that something was never written.
    Strings logged, all;
};

TEST_F(AnalyticsTest, WithoutAPluginEveryCallIsANoOpAndEveryConfigValueEmpty) {
    // With a sink in place, an empty recording shows that the missing plug-in stopped the calls,
    // not that they had nowhere to go.
    setAnalyticsSinks({recorder});
    EXPECT_FALSE(loadAnalyticsPlugin());
    EXPECT_EQ(g_pAnalytics(), nullptr);
    callEverything();
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_EQ(analyticsConfig("showRate"), "");
    EXPECT_FALSE(analyticsConfigIsOn("showRate"));
    EXPECT_EQ(analyticsConfigInt("apkcoins"), 0);

    // A host whose plug-in of that name is missing is the same.
    setAnalyticsPluginFactory([](const std::string&) { return nullptr; });
    EXPECT_FALSE(loadAnalyticsPlugin());
    callEverything();
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(AnalyticsTest, TheLocalPluginRecordsEveryCallInOrderAndNeverTheKey) {
    // 32 characters long, which is the length the masked startSession argument must report below.
    const std::string key = "0123456789ABCDEF0123456789ABCDEF";
    AppSettings::setAnalyticsAppKey(key);
    installLocalAnalytics({recorder}, OnlineConfig());
    ASSERT_TRUE(loadAnalyticsPlugin());
    EXPECT_EQ(s_strAppKey(), key);
    callEverything();
    // The start shared by the expected lines. Those with a masked key use the raw string delimiter
    // j, because their text contains a parenthesis followed by a quote, which would end a plain
    // raw string early.
    const char* a = R"({"service":"analytics","call":)";
    EXPECT_EQ(lines(),
              (Strings{
                  std::string(a) + R"("setDebugMode","args":["false"]})",
                  std::string(a) + R"j("startSession","args":["(hidden, 32 characters)"]})j",
                  std::string(a) + R"("setCaptureUncaughtException","args":["true"]})",
                  std::string(a) + R"("setSessionContinueMillis","args":["10000"]})",
                  std::string(a) + R"("updateOnlineConfig","args":[]})",
                  std::string(a) + R"("setReportLocation","args":["true"]})",
                  std::string(a) + R"("logPageView","args":[]})",
                  std::string(a) + R"("logEvent","args":["main_click_help"]})",
                  std::string(a) + R"("logEvent","args":["add_heart"],)"
                                   R"("params":{"type":"full","level":"12"}})",
                  std::string(a) + R"("stopSession","args":[]})",
              }));
    // Searches every captured line, not just warnings, since an informational message could give
    // the key away too.
    for (const auto& line : all) EXPECT_EQ(line.find(key), std::string::npos) << line;

    unloadAnalyticsPlugin();
    // Emptied so that a call recorded after unloading would be the only thing in it.
    recorder->clear();
    callEverything();
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(AnalyticsTest, GameAnalyticsRecordsAccountsMissionsItemsAndRewards) {
    setAnalyticsSinks({recorder});
    // No plug-in is loaded in this test. The default key goes in here and must come out masked,
    // like the other service's key.
    GameAnalytics::start(AppSettings::gameAnalyticsKey(), AppSettings::gameAnalyticsChannel());
    GameAnalytics::setAccount("abc123", GameAnalytics::kAnonymous, 7, "en");
    GameAnalytics::onMissionBegin("mission003");
    GameAnalytics::onMissionCompleted("level12");
    GameAnalytics::onMissionFailed("level12", "quit");
    GameAnalytics::onItemPurchase("bomb", 3, 15);
    // A fractional price beside the whole one above: 15 must be written without decimals and 2.5
    // with its fraction.
    GameAnalytics::onItemPurchase("odd", 1, 2.5);
    GameAnalytics::onItemUse("plus5", 1);
    GameAnalytics::onReward(50, "下载推荐");
    const char* g = R"({"service":"game-analytics","call":)";
    EXPECT_EQ(lines(),
              (Strings{
                  std::string(g) + R"j("start","args":["(hidden, 32 characters)","App Store"]})j",
                  std::string(g) + R"("setAccount","args":["abc123","0","7","en"]})",
                  std::string(g) + R"("onMissionBegin","args":["mission003"]})",
                  std::string(g) + R"("onMissionCompleted","args":["level12"]})",
                  std::string(g) + R"("onMissionFailed","args":["level12","quit"]})",
                  std::string(g) + R"("onItemPurchase","args":["bomb","3","15"]})",
                  std::string(g) + R"("onItemPurchase","args":["odd","1","2.5"]})",
                  std::string(g) + R"("onItemUse","args":["plus5","1"]})",
                  std::string(g) + R"("onReward","args":["50","下载推荐"]})",
              }));

    // The game-analytics service needs no plug-in; with no sink the calls just vanish.
    setAnalyticsSinks({});
    // The recorder still holds the nine earlier calls, so a count of ten would mean it was still
    // attached.
    GameAnalytics::onReward(5, "签到");
    EXPECT_EQ(recorder->calls().size(), 9u);
}

TEST_F(AnalyticsTest, ConfigValuesComeFromTheFile) {
    // Mixes text, an integer and a boolean. The integer 50 must read back as the text "50", while
    // the boolean is refused and its key then behaves as if absent.
    std::string path = write("config.json", R"({"showRate":"1","showCode":"0","apkcoins":50,)"
                                            R"("apktitle":"糖果","apkkey":"com.example.app",)"
                                            R"("bad":"12x","big":"99999999999","flag":true})");
    installLocalAnalytics({recorder}, OnlineConfig::fromFile(path));
    ASSERT_TRUE(loadAnalyticsPlugin());
    // Checked before any value is read, so the warning has to come from loading the file.
    EXPECT_TRUE(loggedContaining("\"flag\" is neither text nor an integer"));
    struct Case {
        const char* key;
        const char* text;
        bool on;
        int number;
    };
    // Of these values only "1" counts as on; 50 does not, though it is a nonzero number. As
    // integers, "12x" gives 0 rather than 12, and 99999999999 gives 0 because it doesn't fit in an
    // int. The absent showBanner reads as empty, off and 0.
    const Case cases[] = {
        {"showRate", "1", true, 1},       {"showCode", "0", false, 0},
        {"apkcoins", "50", false, 50},    {"apktitle", "糖果", false, 0},
        {"showBanner", "", false, 0},     {"bad", "12x", false, 0},
        {"big", "99999999999", false, 0}, {"flag", "", false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(analyticsConfig(c.key), c.text) << c.key;
        EXPECT_EQ(analyticsConfigIsOn(c.key), c.on) << c.key;
        EXPECT_EQ(analyticsConfigInt(c.key), c.number) << c.key;
    }
    EXPECT_TRUE(loggedContaining("'12x' is not a whole number"));
    EXPECT_TRUE(recorder->calls().empty()); // reading the configuration is not a report
}

TEST_F(AnalyticsTest, AMissingOrBrokenConfigFileLeavesEveryValueEmpty) {
    // A null message means that the case must log nothing at warning level or above.
    struct Case {
        std::string path;
        const char* message;
    };
    // The write calls run while this array is built, so the files exist before the loop starts. An
    // empty path is the one silent case: it stands for no configuration, whereas a named file that
    // can't be read is reported.
    const Case cases[] = {
        {"", nullptr},
        {(dir / "none.json").string(), "cannot read"},
        {write("broken.json", R"({"showRate":"1")"), "not JSON"},
        {write("list.json", R"(["showRate","1"])"), "not a JSON object"},
        {write("empty.json", ""), "not JSON"},
    };
    for (const auto& c : cases) {
        // Without this an earlier warning could satisfy a later case: broken.json and empty.json
        // both expect "not JSON".
        logged.clear();
        OnlineConfig config = OnlineConfig::fromFile(c.path);
        EXPECT_EQ(config.size(), 0u) << c.path;
        EXPECT_EQ(config.value("showRate"), "") << c.path;
        if (c.message)
            EXPECT_TRUE(loggedContaining(c.message)) << c.path;
        else
            EXPECT_TRUE(logged.empty());
    }
}

TEST_F(AnalyticsTest, TheJsonLinesSinkAppendsOneParsableObjectALine) {
    std::string path = (dir / "analytics.jsonl").string();
    {
        // Declared before the local sink pointer, so it is destroyed after it. When the block ends
        // the pointer goes first, then the context with its own reference, and the file is closed
        // before it is opened again.
        GameContext run; // its end lets go of the file
        auto file = std::make_shared<JsonLinesAnalyticsSink>(path);
        ASSERT_TRUE(file->isOpen());
        installLocalAnalytics({recorder, file}, OnlineConfig());
        loadAnalyticsPlugin();
        // The line break and quotes must be escaped in the output; a raw line break would split
        // this record over two lines and spoil the count of three.
        analyticsLogEvent("level_click", {{"level", "3"}, {"text", "line\nbreak \"quoted\""}});
        GameAnalytics::onReward(3, "关卡分享");
    }
    {
        // A later run adds to the same file.
        JsonLinesAnalyticsSink again(path);
        // Given straight to the sink, past the plug-in and the recorder, so this third line exists
        // only in the file.
        again.record(AnalyticsCall{kGameAnalyticsService, "onItemUse", {"heart", "1"}, {}, false});
    }
    std::ifstream in(path);
    Strings fileLines;
    for (std::string line; std::getline(in, line);) fileLines.push_back(line);
    ASSERT_EQ(fileLines.size(), 3u);
    // Both sinks must produce identical text for the two calls they shared; the third line has no
    // counterpart in the recorder.
    EXPECT_EQ(Strings(fileLines.begin(), fileLines.begin() + 2), lines());
    for (const auto& line : fileLines) {
        json_error_t error;
        // On a parse failure json is null; json_is_object then reports false and json_decref
        // accepts null, so the loop goes on to the next line.
        json_t* json = json_loads(line.c_str(), 0, &error);
        EXPECT_TRUE(json_is_object(json)) << line;
        json_decref(json);
    }
    json_t* first = json_loads(fileLines[0].c_str(), 0, nullptr);
    // json_object_get returns borrowed references, so only the root is released. The comparison
    // shows that the escaped text decodes to exactly what was logged.
    EXPECT_STREQ(json_string_value(json_object_get(json_object_get(first, "params"), "text")),
                 "line\nbreak \"quoted\"");
    json_decref(first);
}

TEST_F(AnalyticsTest, AJsonLinesSinkThatCannotOpenItsFileDropsCalls) {
    // The parent folder doesn't exist and the sink must not create it, so opening fails with a
    // warning.
    JsonLinesAnalyticsSink sink((dir / "missing-folder" / "analytics.jsonl").string());
    EXPECT_FALSE(sink.isOpen());
    EXPECT_TRUE(loggedContaining("cannot open"));
    // Nothing is checked afterwards: the point is that recording on a sink without a file returns
    // normally.
    sink.record(AnalyticsCall{kAnalyticsService, "logPageView", {}, {}, false});
}

TEST_F(AnalyticsTest, AnEventTextThatIsNotUtf8IsRecordedWithoutIt) {
    installLocalAnalytics({recorder}, OnlineConfig());
    loadAnalyticsPlugin();
    // The byte 0xff can't occur in UTF-8. Only the offending parameter is left out; the event
    // itself is still recorded, with empty params.
    analyticsLogEvent("level_click", {{"level", "bad \xff"}});
    EXPECT_EQ(
        lines(),
        (Strings{
            R"({"service":"analytics","call":"logEvent","args":["level_click"],"params":{}})"}));
    EXPECT_TRUE(loggedContaining("not UTF-8"));
}

TEST(AppSettingsTest, BuildDefaultsAndTheServiceAddress) {
    // Supplies the build's default settings that the checks below read.
    GameContext game;
    EXPECT_EQ(AppSettings::analyticsAppKey(), "");
    EXPECT_EQ(AppSettings::gameAnalyticsKey(), "5C9D4B1E3A70F6D2E8C4B9051A3D7E6F");
    EXPECT_EQ(AppSettings::gameAnalyticsChannel(), "App Store");
    EXPECT_EQ(AppSettings::serviceBaseUrl(), "http://127.0.0.1:8765/");
    EXPECT_EQ(AppSettings::serviceUrl("checkin.php"), "http://127.0.0.1:8765/checkin.php");

    // A base address with or without its final slash gives the same URL, with one slash before the
    // script name. An empty base brings the default address back.
    const std::pair<const char*, const char*> urls[] = {
        {"http://example.test:9000/game/", "http://example.test:9000/game/checkin.php"},
        {"http://example.test:9000/game", "http://example.test:9000/game/checkin.php"},
        {"", "http://127.0.0.1:8765/checkin.php"},
    };
    for (auto [base, checkin] : urls) {
        AppSettings::setServiceBaseUrl(base);
        EXPECT_EQ(AppSettings::serviceUrl("checkin.php"), checkin) << base;
    }
    // Changed in the first context so that the second has something it must not inherit.
    AppSettings::setGameAnalyticsKey("other");
    GameContext next; // starts from the build's values again
    EXPECT_EQ(AppSettings::gameAnalyticsKey(), "5C9D4B1E3A70F6D2E8C4B9051A3D7E6F");
}

} // namespace
