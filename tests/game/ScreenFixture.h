// A fixture for tests of screens and dialogs: the engine fixture (a fresh engine context, log
// lines collected), a fresh game context, an in-memory settings store, a manual wall clock, the
// game's real content and an audio recorder.
#pragma once

#include "Classes/GameContext.h"

#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Localization.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/EngineTest.h"

#include <memory>
#include <string>

class ScreenTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        clock = std::make_shared<sugar::ManualClock>(1'800'000'000);
        EngineTest::SetUp();
        startGame();
    }
    void TearDown() override {
        game_.reset();
        EngineTest::TearDown();
    }

    // The engine context with what every screen needs of it: the test's clock, the store, the
    // content, the audio recorder.
    void startEngine() override {
        EngineTest::startEngine();
        sugar::setWallClock(clock);
        ASSERT_TRUE(sugar::UserDefault::getInstance()->open(":memory:"));
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
        files->setSearchPaths({"", "share/Localized_en"});
        files->loadFilenameLookup("fileLookup.plist");
        auto backend = std::make_unique<sugar::RecordingAudioBackend>();
        audio = backend.get();
        sugar::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    // Makes the game context, after the engine's; a fixture that sets up more of the game for
    // its tests (the host's outlet, analytics) adds it here, so that a fresh one has it too.
    virtual void startGame() { game_ = std::make_unique<GameContext>(); }
    // Ends the test's game and engine contexts and starts new ones, as the next test would get
    // them: for each case of a table, so that no case sees a scene, a cached picture or a value
    // an earlier one left behind. The wall clock stays.
    void freshContexts() {
        game_.reset();
        freshEngine();
        startGame();
    }

    // The device language, its texts and its pictures' folder.
    void language(const std::string& code) {
        sugar::Device::setLanguage(code);
        sugar::FileUtils::getInstance()->setSearchPaths({"", "share/Localized_" + code});
        ASSERT_TRUE(sugar::Localization::getInstance()->load(code));
    }

    std::shared_ptr<sugar::ManualClock> clock;
    sugar::RecordingAudioBackend* audio = nullptr; // owned by the test's audio engine

private:
    std::unique_ptr<GameContext> game_; // the test's own: no levels or values of another test
};
