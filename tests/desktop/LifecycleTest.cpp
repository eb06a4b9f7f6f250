// The application's launch and lifecycle as the desktop host drives them: search paths per
// language, a re-created surface, the lives reminder on going to the background, the music on
// coming back, and the coins that reach the game from outside.
#include "Classes/ClassicBoard.h"
#include "Classes/ClassicSave.h"
#include "Classes/GameData.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "Classes/bridge/ShareCallback.h"
#include "Classes/passmode/PassGameData.h"
#include "desktop/DesktopGame.h"
#include "desktop/DesktopHost.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "host/AppDelegate.h"
#include "host/HostEntry.h"

#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpRequest.h"
#include "engine/platform/HttpResponse.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <jansson.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Every test gets a whole headless game on an empty data folder. Frames run when a test asks for
// them, through calls such as stepFrames, so a test decides how far the game has got before it
// looks.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = fs::temp_directory_path() / ("wundo-lifecycle-" + std::to_string(getpid()));
        // A folder left behind under the same process id would bring its saved settings into this
        // run.
        fs::remove_all(data_);
        startGame();
    }
    // Starts the program on the data folder, as a new run of it would.
    void startGame() {
        // The old game has to be gone before the new one is built, since both use the same data
        // folder and the same shared instances. Assigning the new one directly would build it
        // first.
        game_.reset();
        desktop::DesktopOptions options;
        options.headless = true;
        options.script = "-";
        options.dataDir = data_.string();
        options.lang = "en";
        options.clock = 1'700'000'000;
        game_ = std::make_unique<desktop::DesktopGame>(options);
        std::string error;
        // When this fails during SetUp, googletest skips the test body, so no test runs on a game
        // that did not start.
        ASSERT_EQ(game_->start(error), 0) << error;
        game_->stepFrames(2);
    }
    void TearDown() override {
        // The game goes first because it still uses the files in the folder.
        game_.reset();
        fs::remove_all(data_);
    }

    int coins() const { return GameData::getInstance()->getPropCount(); }

    // The "delaySeconds" of every "startAlarm" sent since message number `from`.
    std::vector<std::string> alarmsSince(size_t from) const {
        std::vector<std::string> out;
        const auto& messages = game_->host().messages();
        for (size_t i = from; i < messages.size(); ++i) {
            // Only m is owned here; the pointers read from it below are borrowed. Text that is not
            // JSON gives null, which the jansson getters pass on as null, so such a message is
            // passed over.
            json_t* m = json_loads(messages[i].c_str(), 0, nullptr);
            const char* name = json_string_value(json_object_get(m, "calling_method_name"));
            if (name && std::string(name) == "startAlarm") {
                json_t* params = json_object_get(m, "calling_method_params");
                const char* delay = json_string_value(json_object_get(params, "delaySeconds"));
                // The delay is copied into a string before json_decref frees it. An alarm without
                // a delay still adds an entry, so it cannot pass for no alarm at all.
                out.push_back(delay ? delay : "(none)");
            }
            json_decref(m);
        }
        return out;
    }

    fs::path data_;
    std::unique_ptr<desktop::DesktopGame> game_;
};

TEST_F(Lifecycle, SearchPathsFollowTheDeviceLanguage) {
    struct Case {
        const char* lang;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"en", {"./", "share/Localized_en"}},
        {"zh", {"./", "share/Localized_zh", "share/Localized_en"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        sugar::Device::setLanguage(c.lang);
        AppDelegate app;
        ASSERT_TRUE(app.didFinishLaunching());
        // The whole list is compared, so a launch must replace the paths of the one before. If it
        // added to them, the second case would still start with the English list.
        EXPECT_EQ(sugar::FileUtils::getInstance()->searchPaths(), c.paths);
        EXPECT_FLOAT_EQ(sugar::Director::getInstance()->getContentScaleFactor(), 2.0f);
        EXPECT_DOUBLE_EQ(sugar::Director::getInstance()->getAnimationInterval(), 1.0 / 60);
        EXPECT_TRUE(sugar::Director::getInstance()->getRunningScene());
    }
}

// The launch sets the analytics up in a fixed order and tells the game analytics how far the
// player has got in the adventure and which language the device speaks; the session then
// follows the application into the background and back.
TEST_F(Lifecycle, TheLaunchReportsInItsOrderAndTheSessionFollowsTheApp) {
    // The level and the language are set before the launch because the launch reports them: they
    // come back as "12 zh" at the end of setAccount.
    passmode::PassGameData::getInstance()->setMaxLevel(12);
    sugar::Device::setLanguage("zh");
    // The test keeps its own share of the recorder so that it can read the calls after handing it
    // over.
    auto recorder = std::make_shared<RecordingAnalyticsSink>();
    setAnalyticsSinks({recorder});
    AppDelegate app;
    ASSERT_TRUE(app.didFinishLaunching());

    std::vector<std::string> calls;
    for (const AnalyticsCall& call : recorder->calls()) {
        std::string line = call.name;
        // Name and arguments are joined by spaces, so a call with one empty argument ends in a
        // space, as "startSession " does below.
        for (const std::string& arg : call.args) line += " " + arg;
        calls.push_back(line);
    }
    const std::vector<std::string> launch = {
        "setDebugMode false",
        "startSession ",
        "setCaptureUncaughtException true",
        "setSessionContinueMillis 10000",
        "updateOnlineConfig",
        "setReportLocation true",
        "logPageView",
        "start (hidden, 32 characters) App Store",
        "setAccount " + sugar::Device::deviceId() + " 0 12 zh",
    };
    // A shorter list would send the range below past its end. Calls after the ninth are left out
    // of the comparison.
    ASSERT_GE(calls.size(), launch.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + launch.size()), launch);

    // Drops the launch calls, so that the two entries expected next come from the trip to the
    // background and back.
    recorder->clear();
    game_->enterBackground();
    game_->enterForeground();
    ASSERT_EQ(recorder->calls().size(), 2u);
    EXPECT_EQ(recorder->calls()[0].name, "stopSession");
    EXPECT_EQ(recorder->calls()[1].name, "startSession");

    // Without a plug-in the way back starts nothing.
    unloadAnalyticsPlugin();
    recorder->clear();
    game_->enterBackground();
    game_->enterForeground();
    EXPECT_TRUE(recorder->calls().empty());
}

TEST_F(Lifecycle, ARecreatedSurfaceReloadsButKeepsTheGame) {
    sugar::Director* director = sugar::Director::getInstance();
    sugar::Scene* scene = director->getRunningScene();
    ASSERT_TRUE(scene);
    AppDelegate* app = HostEntry::application();
    // The counter is compared before and after, which shows that the new surface did not create a
    // second application.
    const int created = HostEntry::applicationsCreated();
    int foregroundEvents = 0;
    // The node is in no scene, so the test holds it itself until it is taken off the notification
    // centre.
    sugar::RefPtr<sugar::Node> observer(sugar::Node::create());
    sugar::NotificationCenter::getInstance()->addObserver(
        observer.get(), "event_come_to_foreground", [&](sugar::Ref*) { ++foregroundEvents; });

    // This is the call that reports a surface. With a game already running it must take the reload
    // path and leave the application and scene in place.
    HostEntry::rendererInit(640, 960);
    game_->stepFrames(3);

    EXPECT_EQ(foregroundEvents, 1);
    EXPECT_EQ(HostEntry::applicationsCreated(), created);
    EXPECT_EQ(HostEntry::application(), app);
    // Pointers are compared, so a scene rebuilt to look the same would fail.
    EXPECT_EQ(director->getRunningScene(), scene);
    // The observer's function refers to a local counter, so it has to be removed before the test
    // returns.
    sugar::NotificationCenter::getInstance()->removeAllObservers(observer.get());
}

TEST_F(Lifecycle, GoingToTheBackgroundAsksForTheLivesReminder) {
    struct Case {
        int lives;
        bool notify;
        std::optional<std::string> delay;
    };
    // The delay is 1500 seconds for each life short of five: three lives give 2 x 1500 = 3000,
    // none gives 7500, and five ask for nothing. With reminders off, no count of lives sends an
    // alarm.
    const Case cases[] = {
        {0, true, "7500"},       {3, true, "3000"},        {4, true, "1500"},
        {5, true, std::nullopt}, {0, false, std::nullopt}, {4, false, std::nullopt},
    };
    passmode::PassGameData* progress = passmode::PassGameData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lives) + (c.notify ? " lives, reminders on" : " lives, off"));
        progress->setLifeCount(c.lives);
        progress->setNotify(c.notify);
        // The host keeps every message it was sent, so the position reached here separates this
        // case's alarms from earlier ones.
        const size_t before = game_->host().messages().size();
        game_->enterBackground();
        // A second report while in the background asks for nothing more.
        game_->enterBackground();
        const std::vector<std::string> alarms = alarmsSince(before);
        if (c.delay)
            EXPECT_EQ(alarms, std::vector<std::string>{*c.delay});
        else
            EXPECT_TRUE(alarms.empty());
        // Back to the foreground, or the next case's enterBackground would count as a repeated
        // report.
        game_->enterForeground();
    }
}

TEST_F(Lifecycle, TheBackgroundStopsTheFrameLoopAndTheSound) {
    sugar::Director* director = sugar::Director::getInstance();
    sugar::AudioEngine* audio = sugar::AudioEngine::getInstance();
    // The cast gives null for any other kind of backend, and the check that follows stops the test
    // before the recorder is used.
    auto* recorder = dynamic_cast<sugar::RecordingAudioBackend*>(audio->backend());
    ASSERT_TRUE(recorder);
    // Music must be playing first, otherwise the paused state below would show nothing about the
    // background.
    audio->playBackgroundMusic("sounds/bg1.mp3");
    const uint64_t frames = director->getTotalFrames();

    game_->enterBackground();
    // Thirty frames are asked for and none is counted.
    game_->stepFrames(30);
    EXPECT_EQ(director->getTotalFrames(), frames);
    EXPECT_EQ(audio->musicState(), sugar::MusicState::Paused);
    EXPECT_TRUE(recorder->effectsPaused());

    game_->enterForeground();
    game_->stepFrames(1);
    // Exactly one more: the thirty frames asked for in the background are not made up afterwards.
    EXPECT_EQ(director->getTotalFrames(), frames + 1);
}

// A tap on the gem of a cell, where the screen shows it.
void tapCell(desktop::DesktopGame& game, int cell) {
    sugar::Sprite* gem = gBoardSprites()[cell].get();
    // The middle of the gem is turned from the sprite's own coordinates into the screen's, so the
    // tap lands wherever the board is laid out. The point is worked out before the touch, which
    // may remove the gem.
    const sugar::Vec2 at = gem->convertToWorldSpace(
        sugar::Vec2(gem->getContentSize().width / 2, gem->getContentSize().height / 2));
    game.touchDown(at);
    game.touchUp(at);
}

// The first cell, from the bottom left, whose gem has a neighbour of its colour.
int cellOfAGroup() {
    // Cells are numbered row by row, so the remainder gives the column and the quotient the row;
    // on a board ten wide, cell 23 would be column 3, row 2.
    for (int cell = 0; cell < kNumTotalGems; ++cell) {
        std::vector<int> group;
        // The value and the sprite are checked first, so the search starts only from a cell that
        // holds a gem. The group includes that gem, hence at least two.
        if (gBoard()[cell] >= 0 && gBoardSprites()[cell] &&
            findConnectedGems(group, cell % kBoardWidth, cell / kBoardWidth).size() >= 2)
            return cell;
    }
    // No group is left; callers must not use this as an index.
    return -1;
}

TEST_F(Lifecycle, ClosingTheWindowMidStageKeepsEveryMoveForTheNextStart) {
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // Used for both starts: the same tap opens a new board the first time and the saved one the
    // second time. The first sixty frames are one second at the 1/60 interval, before the menu is
    // tapped.
    auto openClassic = [&] {
        game_->stepFrames(60);
        game_->touchDown({160, 185});
        game_->touchUp({160, 185});
        game_->stepFrames(240); // the board fills and settles
    };
    openClassic();
    ASSERT_TRUE(gInitedBoardSprite());
    // The stored board before any move, kept to show later that the moves were not yet written.
    const std::string filled = store->getStringForKey("board");
    for (int move = 0; move < 3; ++move) {
        // Looked up anew for each move, because the previous one changed the board.
        const int cell = cellOfAGroup();
        ASSERT_GE(cell, 0);
        tapCell(*game_, cell);
        game_->stepFrames(120);
    }
    // Copied out because the next start replaces the live score and board.
    const int score = gScore();
    const std::string board = boardText();
    // Without a score and a changed board, the comparisons after closing could pass on the
    // untouched first state.
    ASSERT_GT(score, 0);
    ASSERT_NE(board, filled);
    EXPECT_EQ(store->getStringForKey("board"), filled) << "nothing saved the moves yet";

    // Closing sends the game to the background and writes the stage. The object itself lives on,
    // so the store can still be read below.
    game_->close();
    EXPECT_TRUE(game_->inBackground());
    EXPECT_EQ(store->getIntegerForKey("score"), score);
    EXPECT_EQ(store->getStringForKey("board"), board);
    EXPECT_TRUE(store->getBoolForKey("saved"));

    // The next start: the classic item resumes the very board and score.
    startGame();
    store = sugar::UserDefault::getInstance(); // the new run's, over the same file
    // Resuming must end with the very score and board copied before the close.
    openClassic();
    EXPECT_EQ(gScore(), score);
    EXPECT_EQ(boardText(), board);

    // Going to the background mid-stage saves too, once the next move was made.
    tapCell(*game_, cellOfAGroup());
    game_->stepFrames(120);
    game_->enterBackground();
    // Compared with the live board, since the copies taken earlier are one move old.
    EXPECT_EQ(store->getStringForKey("board"), boardText());
    EXPECT_EQ(store->getIntegerForKey("score"), gScore());
}

TEST_F(Lifecycle, MusicComesBackOnlyWhenSwitchedOn) {
    sugar::AudioEngine* audio = sugar::AudioEngine::getInstance();
    auto* recorder = dynamic_cast<sugar::RecordingAudioBackend*>(audio->backend());
    ASSERT_TRUE(recorder);
    struct Case {
        bool musicOn;
        sugar::MusicState after;
    };
    // With music switched off it stays paused instead of being stopped.
    const Case cases[] = {{true, sugar::MusicState::Playing}, {false, sugar::MusicState::Paused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musicOn ? "music on" : "music off");
        // Started again for each case, so that each begins with music playing whatever the last
        // one left.
        audio->playBackgroundMusic("sounds/bg1.mp3");
        GameData::getInstance()->setMusicOn(c.musicOn);
        game_->enterBackground();
        game_->enterForeground();
        EXPECT_EQ(audio->musicState(), c.after);
        EXPECT_FALSE(recorder->effectsPaused()); // effects come back either way
    }
}

TEST_F(Lifecycle, ARecommendedAppPaysOncePerKey) {
    // Later checks count from here, so the coins a new game begins with do not matter.
    const int start = coins();
    HostEntry::awardApkCoins("org.example.first", 50);
    // The repeated key adds nothing, so the total is 50 and not 100; the second app then brings it
    // to 80.
    HostEntry::awardApkCoins("org.example.first", 50);
    EXPECT_EQ(coins(), start + 50);
    HostEntry::awardApkCoins("org.example.second", 30);
    EXPECT_EQ(coins(), start + 80);
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // The key itself is the name of the stored flag, so the payment is remembered with the other
    // settings.
    EXPECT_TRUE(store->getBoolForKey("org.example.first", false));
    EXPECT_TRUE(store->getBoolForKey("org.example.second", false));

    // A key without a name, or one that holds a game value, is no app's flag.
    HostEntry::awardApkCoins("", 40);
    // Paying under this name would write a flag over the score, so the call must leave both the
    // coins and the 1234 alone.
    store->setIntegerForKey("highscore", 1234);
    HostEntry::awardApkCoins("highscore", 40);
    EXPECT_EQ(coins(), start + 80);
    EXPECT_EQ(store->getIntegerForKey("highscore", 0), 1234);

    // Offer-wall coins come every time.
    HostEntry::addCoins(7);
    HostEntry::addCoins(7);
    // Two payments of 7 on top of 80, with no key to hold back the second.
    EXPECT_EQ(coins(), start + 94);

    // Each payment is reported once, with its reason.
    json_t* dump = json_loads(game_->dump().c_str(), 0, nullptr);
    ASSERT_TRUE(dump);
    int apps = 0, offers = 0;
    size_t i;
    json_t* call;
    json_array_foreach(json_object_get(dump, "analytics"), i, call) {
        const char* name = json_string_value(json_object_get(call, "call"));
        if (!name || std::string(name) != "onReward") continue;
        // The reason is the second argument. A missing one becomes empty text and matches neither
        // count.
        const char* reason = json_string_value(json_array_get(json_object_get(call, "args"), 1));
        const std::string why = reason ? reason : "";
        // A comparison adds 1 or 0. The two texts mean a recommended download and the offer wall;
        // the repeated and refused payments must not show up among them.
        apps += why == "下载推荐";
        offers += why == "积分墙";
    }
    json_decref(dump);
    EXPECT_EQ(apps, 2);
    EXPECT_EQ(offers, 2);
}

TEST_F(Lifecycle, CommunityRewardsCreditOnlyCoins) {
    const int start = coins();
    // Only the reward named "1" is coins, so 20 of the three amounts arrive; "coins" is not a name
    // that pays.
    game_->dispatchRewards({{"1", 20}, {"2", 30}, {"coins", 5}});
    EXPECT_EQ(coins(), start + 20);
    game_->dispatchRewards({});
    EXPECT_EQ(coins(), start + 20);
    // A value the balance cannot hold fills it to the top instead of wrapping below zero.
    game_->dispatchRewards({{"1", 4'000'000'000u}});
    // Four thousand million fits the unsigned reward but not the int balance, whose top is
    // INT_MAX.
    EXPECT_EQ(coins(), INT_MAX);
}

// Remembers what the share listeners and the "onShared" callback heard.
class ShareWatcher : public ShareCallback {
public:
    // Codes are collected in a list rather than a single value, so an answer given twice would
    // show.
    void onUmShared(int code, const std::string&) override { codes.push_back(code); }
    std::vector<int> codes;
};

TEST_F(Lifecycle, TheDesktopHostAnswersAShare) {
    // Nothing in the test registers the watcher; creating it is enough for it to hear the result.
    ShareWatcher watcher;
    int answered = 0;
    sugar::Node* target = sugar::Node::create();
    sugar::Director::getInstance()->getRunningScene()->addChild(target);
    // The callback is filed under the group "test", which lets the last line remove it before the
    // local counter it writes to is gone.
    HostBridge::registerCallback(
        "test", "onShared", [&](sugar::Node*, const sugar::ValueMap*) { ++answered; }, target);

    // The value of to_be_called is the name the host answers to, so it must match the callback
    // registered above.
    HostBridge::send("startShare",
                     {{"to_be_called", "onShared"}, {"content", "hi"}, {"imagePath", ""}});
    EXPECT_TRUE(watcher.codes.empty()); // the host answers later, as a real one would
    // Stepping frames gives the waiting answer its chance to run; both listeners then hear it
    // exactly once.
    game_->stepFrames(2);
    EXPECT_EQ(watcher.codes, std::vector<int>{200});
    EXPECT_EQ(answered, 1);
    HostBridge::unregisterGroup("test");
}

// `idle` gives the game every reply it is waiting for, and then one frame.
using Idle = Lifecycle;

TEST_F(Idle, WaitsUntilEveryReplyIsDelivered) {
    httplib::Server server;
    server.Get("/checkin.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("1700000000", "text/plain");
    });
    server.set_keep_alive_max_count(1); // no connection left open to hold up stop()
    // The system picks a free port, so parallel runs do not collide. Binding before the thread
    // starts means the port is already known when the addresses are built.
    const int port = server.bind_to_any_port("127.0.0.1");
    // Listening blocks until stop() is called, so it needs a thread of its own.
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    std::vector<std::string> bodies;
    // Three requests show that idle waits for all replies and not just the first.
    for (int i = 0; i < 3; ++i) {
        sugar::HttpRequest* request = sugar::HttpRequest::create();
        request->setUrl("http://127.0.0.1:" + std::to_string(port) + "/checkin.php");
        // The function writes to a local list, so every reply has to be in before the test
        // returns.
        request->setResponseCallback(nullptr, [&](sugar::HttpClient*, sugar::HttpResponse* r) {
            bodies.push_back(r->body());
        });
        sugar::HttpClient::getInstance()->send(request);
    }
    const uint64_t frames = sugar::Director::getInstance()->getTotalFrames();
    game_->idle();

    EXPECT_EQ(bodies, std::vector<std::string>(3, "1700000000"));
    EXPECT_EQ(sugar::HttpClient::getInstance()->pendingCount(), 0);
    // However long the replies take, the waiting itself adds no frames; only the closing one is
    // counted.
    EXPECT_EQ(sugar::Director::getInstance()->getTotalFrames(), frames + 1);
    // stop() ends the listening call so that the join can finish; destroying a thread that was
    // never joined would end the whole program.
    server.stop();
    serving.join();
}

} // namespace
