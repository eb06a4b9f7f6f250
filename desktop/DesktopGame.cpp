#include "desktop/DesktopGame.h"

#include "Classes/GameContext.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/JsonLinesAnalyticsSink.h"
#include "Classes/bridge/KTPlayC.h"
#include "Classes/bridge/OnlineConfig.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "desktop/DesktopHost.h"
#include "desktop/NodePath.h"
#include "desktop/StateDump.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Random.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "host/EngineDemoScene.h"
#include "host/EngineSetup.h"
#include "host/HostEntry.h"
#include "host/ScreenHooks.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

namespace desktop {
namespace {

namespace fs = std::filesystem;

constexpr auto kIdleLimit = std::chrono::seconds(30);

// The visible heights the screens are made for, in points.
constexpr float kLowestView = 480, kHighestView = 568;
// Beside the view when the window is wider or taller than it.
constexpr const char* kBackdrop = "images/bg_main.png";
constexpr const char* kWindowIcon = "icon.png";

// The log file of the data folder gets every line the game logs.
FILE* gLogFile = nullptr;

void openLog(const std::string& path) {
    gLogFile = std::fopen(path.c_str(), "a");
    if (!gLogFile) {
        SUGAR_LOGW("desktop: cannot write the log file %s", path.c_str());
        return;
    }
    sugar::setLogSink([](sugar::LogLevel, const std::string& line) {
        std::fprintf(gLogFile, "%s\n", line.c_str());
        std::fflush(gLogFile);
    });
}

// A seeded run plays the same every time, down to the device identifier the analytics report:
// a fresh data folder gets one made from the seed (a folder that has one keeps it).
void seedDeviceId(const std::string& dataDir, uint64_t seed) {
    const fs::path path = fs::path(dataDir) / "device_id";
    std::error_code ec;
    if (fs::exists(path, ec)) return;
    std::mt19937_64 bits(seed);
    char id[33];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(bits()),
                  static_cast<unsigned long long>(bits()));
    std::ofstream out(path);
    out << id << '\n';
    if (!out) SUGAR_LOGW("desktop: cannot write %s", path.c_str());
}

sugar::Scene* demoScene() {
    return EngineDemoScene::scene();
}

} // namespace

DesktopGame::DesktopGame(DesktopOptions options)
    : engine_(std::make_unique<sugar::EngineContext>()), game_(std::make_unique<GameContext>()),
      options_(std::move(options)), host_(std::make_unique<DesktopHost>()),
      analytics_(std::make_shared<RecordingAnalyticsSink>()) {}

DesktopGame::~DesktopGame() {
    HostBridge::setOutlet(nullptr); // what the shutdown sends is only logged
    HostEntry::shutdown();
    game_.reset();   // the bridge, analytics and community service with it
    engine_.reset(); // the scene, the store and the backend with it
    sugar::setLogSink(nullptr);
    if (gLogFile) std::fclose(gLogFile);
    gLogFile = nullptr;
}

int DesktopGame::start(std::string& error) {
    if (!options_.headless && !sugar::SdlBackend::displayAvailable()) {
        error = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                "  Run without a window: wundo --headless --script FILE (or --script - for "
                "commands on standard input).";
        return 3;
    }
    if (options_.headless && options_.script.empty() && !options_.quitAfterFirstFrame) {
        error = "--headless needs a script: --script FILE, or --script - for standard input";
        return 2;
    }
    std::error_code ec;
    fs::create_directories(options_.dataDir, ec);
    if (!fs::is_directory(options_.dataDir, ec)) {
        error = "cannot make the data folder " + options_.dataDir;
        return 1;
    }
    const std::string data = fs::absolute(options_.dataDir).lexically_normal().string();
    if (options_.logFiles) openLog(data + "/wundo.log");

    if (options_.seed) {
        sugar::seedRandom(*options_.seed);
        seedDeviceId(data, *options_.seed);
    }
    if (options_.clock) setClock(*options_.clock);

    if (!options_.lang.empty()) sugar::Device::setLanguage(options_.lang);
    EngineSetup setup;
    if (!options_.resources.empty())
        setup.resources = fs::absolute(options_.resources).lexically_normal().string();
    setup.dataDir = data;
    // Headless runs make no sound; what would have played shows in the dump.
    if (options_.headless) setup.audio = std::make_unique<sugar::RecordingAudioBackend>();
    if (!setup.apply(error)) return 1;
    // The window's sound (the mixer, the device, the menu's track) starts after its first frame.
    if (!options_.headless) sugar::AudioEngine::getInstance()->holdUntilFirstFrame();

    std::vector<std::shared_ptr<AnalyticsSink>> sinks{analytics_};
    if (options_.logFiles)
        sinks.push_back(std::make_shared<JsonLinesAnalyticsSink>(data + "/analytics.jsonl"));
    installLocalAnalytics(sinks, OnlineConfig::fromFile(options_.config));
    if (!options_.service.empty()) AppSettings::setServiceBaseUrl(options_.service);
    HostBridge::setOutlet([this](const std::string& json) { host_->receive(json); });
    host_->setLinks({options_.feedbackUrl, options_.moreGamesUrl, options_.rateUrl});
    // A headless run notes the addresses and opens nothing, and keeps shared pictures in its
    // data folder.
    if (options_.headless) host_->setPicturesFolder(data + "/Pictures");
    if (!options_.headless)
        host_->setOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    KTPlayC::setEnabled(options_.community);
    setFirstSceneFactory(options_.demo ? demoScene : nullptr);

    sugar::Director* director = sugar::Director::getInstance();
    // A desktop window can take any shape; the game is made for portrait screens from 320 x 480
    // to 320 x 568 points, so the view keeps within those and the backdrop fills the rest.
    director->setViewHeightLimits({kLowestView, kHighestView});
    director->setBackdrop(kBackdrop);
    std::unique_ptr<sugar::Backend> backend;
    int width = options_.width, height = options_.height;
    if (options_.headless) {
        auto surface = std::make_unique<sugar::HeadlessBackend>();
        // The first frame is drawn as a window would draw it.
        surface->setDrawEveryFrame(options_.quitAfterFirstFrame);
        backend = std::move(surface);
    } else {
        auto window = std::make_unique<sugar::SdlBackend>("Wundo");
        window->setIconFile(sugar::FileUtils::getInstance()->fullPathForFilename(kWindowIcon));
        // The window draws again only what changed since its last picture.
        window->setKeptFrames(true);
        // A lost graphics device is the desktop's re-created surface.
        window->setSurfaceRecreatedHandler([] {
            const sugar::Size px = sugar::Director::getInstance()->getFrameSize();
            HostEntry::rendererInit(static_cast<int>(px.width), static_cast<int>(px.height));
        });
        backend = std::move(window);
        if (!options_.sizeGiven) width = height = 0; // as large as the screen fits
    }
    if (!backend->init(width, height)) {
        error = options_.headless ? "cannot set up the headless screen (see the log)"
                                  : "cannot open the window (see the log); try --headless";
        return 1;
    }
    director->setBackend(std::move(backend));
    // Frames that only move twinkles and endless loops are drawn 20 times a second in the
    // window (they drift slowly: it looks the same and costs a third); touches, dialogs and
    // play stay at 60.
    if (!options_.headless) director->setAmbientFrameStep(3);
    const sugar::Size frame = director->getFrameSize();
    HostEntry::rendererInit(static_cast<int>(frame.width), static_cast<int>(frame.height));
    // The screens were laid out for this visible height: resizing the window from here on
    // scales the view and never crops it.
    const float visible = director->getVisibleSize().height;
    director->setViewHeightLimits({visible, visible});
    if (!options_.rewards.empty()) dispatchRewards(options_.rewards);
    return 0;
}

void DesktopGame::stepFrames(long n) {
    sugar::Director* director = sugar::Director::getInstance();
    for (long i = 0; i < n && !ended(); ++i) {
        // In the background the loop stands still, but the host's answers still arrive.
        if (!director->isAnimating()) sugar::MainQueue::drain();
        director->stepFrame();
        advanceClock(1);
    }
}

void DesktopGame::advanceClock(long frames) {
    if (!clock_) return;
    clockRemainder_ += frames * 1000000LL;
    clock_->advanceMicros(clockRemainder_ / 60);
    clockRemainder_ %= 60;
}

void DesktopGame::setClock(long long seconds) {
    if (!clock_) {
        clock_ = std::make_shared<sugar::ManualClock>(seconds);
        sugar::setWallClock(clock_);
    }
    clock_->setSeconds(seconds);
    clockRemainder_ = 0;
}

void DesktopGame::touchDown(sugar::Vec2 at) {
    sugar::Director::getInstance()->getInputRouter()->touchDown(0, at);
}

void DesktopGame::touchMove(sugar::Vec2 at) {
    sugar::Director::getInstance()->getInputRouter()->touchMove(0, at);
}

void DesktopGame::hover(sugar::Vec2 at) {
    sugar::Director::getInstance()->getInputRouter()->hover(at);
}

void DesktopGame::touchUp(sugar::Vec2 at) {
    sugar::Director::getInstance()->getInputRouter()->touchUp(0, at);
}

bool DesktopGame::nodeCentre(const std::string& path, sugar::Vec2& at, std::string& error) {
    sugar::Node* node =
        findNodeByPath(sugar::Director::getInstance()->getRunningScene(), path, error);
    if (!node) return false;
    const sugar::Rect box =
        node->nodeToWorldTransform().apply(sugar::Rect(sugar::Vec2(), node->getContentSize()));
    at = box.center();
    return true;
}

void DesktopGame::backKey() {
    sugar::Director::getInstance()->getInputRouter()->backKey();
}

void DesktopGame::key(sugar::Key key) {
    sugar::Director::getInstance()->getInputRouter()->key(key);
}

void DesktopGame::typeText(const std::string& utf8) {
    sugar::Director::getInstance()->getInputRouter()->text(utf8);
}

void DesktopGame::idle() {
    sugar::HttpClient* http = sugar::HttpClient::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + kIdleLimit;
    // Replies are delivered through the main queue; the world does not move meanwhile, so the
    // run plays the same however fast the network is.
    while (http->pendingCount() > 0) {
        sugar::MainQueue::drain();
        if (http->pendingCount() == 0) break;
        if (std::chrono::steady_clock::now() > deadline) {
            SUGAR_LOGW("idle: %d HTTP request(s) still under way after 30 s; going on",
                       http->pendingCount());
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stepFrames(1);
}

void DesktopGame::enterBackground() {
    HostEntry::enterBackground();
}

void DesktopGame::enterForeground() {
    HostEntry::enterForeground();
}

bool DesktopGame::inBackground() const {
    return sugar::Application::isInBackground();
}

bool DesktopGame::screenshot(const std::string& path) {
    return sugar::Director::getInstance()->saveScreenshot(path);
}

std::string DesktopGame::dump() {
    sugar::Director* director = sugar::Director::getInstance();
    DumpState state;
    state.frame = director->getTotalFrames();
    state.seconds = director->getElapsedSeconds();
    state.clock = sugar::wallClock().nowSeconds();
    state.background = inBackground();
    for (const auto& entry : sugar::UserDefault::getInstance()->entries())
        state.settings[entry.key] = entry.value;

    sugar::AudioEngine* audio = sugar::AudioEngine::getInstance();
    state.musicTrack = audio->currentMusic();
    state.musicState = sugar::musicStateName(audio->musicState());
    state.musicLoop = audio->isMusicLooping();
    if (auto* recorder = dynamic_cast<sugar::RecordingAudioBackend*>(audio->backend()))
        state.effects = recorder->takeEffectsPlayed();
    state.hostMessages = host_->messages();
    state.analytics = analytics_->jsonLines();
    return dumpJson(director->getRunningScene(), state);
}

void DesktopGame::dispatchRewards(const std::vector<std::pair<std::string, unsigned>>& items) {
    std::vector<KTRewardItem> rewards;
    for (const auto& [typeId, value] : items) rewards.push_back({"script", typeId, value});
    KTPlayC::dispatchRewards(rewards);
    // The service hands rewards over on the main thread; from here they arrive at once.
}

void DesktopGame::hostCallback(const std::string& name, const std::string& params) {
    HostBridge::receive(DesktopHost::callbackMessage(name, params));
}

bool DesktopGame::ended() const {
    sugar::Backend* backend = sugar::Director::getInstance()->getBackend();
    return backend && backend->quitRequested();
}

int DesktopGame::runWindow() {
    const int status = sugar::Director::getInstance()->runMainLoop();
    close();
    return status;
}

int DesktopGame::runToFirstFrame() {
    // A scene that never draws (a first scene that failed to load, say) must not hang the run.
    constexpr int kFrameLimit = 600;
    sugar::Director* director = sugar::Director::getInstance();
    sugar::MainQueue::adoptCurrentThread();
    for (int i = 0; i < kFrameLimit && !ended() && director->getDrawnFrames() == 0; ++i) {
        director->getBackend()->pollEvents();
        director->stepFrame();
    }
    const bool drawn = director->getDrawnFrames() > 0;
    if (!drawn) SUGAR_LOGE("desktop: no frame was drawn in %d frames", kFrameLimit);
    close();
    return drawn ? 0 : 1;
}

void DesktopGame::close() {
    if (!inBackground()) enterBackground();
}

} // namespace desktop
