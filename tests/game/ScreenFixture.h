// A fixture for tests of screens and dialogs: the engine fixture (a fresh director on the
// virtual clock, log lines collected) plus an in-memory settings store, a manual wall clock, the
// game's real content and an audio recorder.
#pragma once

#include "Classes/passmode/PassGameData.h"

#include "engine/base/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "tests/engine/EngineTest.h"

#include <memory>

class ScreenTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(sugar::UserDefault::getInstance()->open(":memory:"));
        clock = std::make_shared<sugar::ManualClock>(1'800'000'000);
        sugar::setWallClock(clock);
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
        files->setSearchPaths({"", "share/Localized_en"});
        files->loadFilenameLookup("fileLookup.plist");
        auto backend = std::make_unique<sugar::RecordingAudioBackend>();
        audio = backend.get();
        sugar::AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        EngineTest::TearDown();
        sugar::setWallClock(nullptr);
        // Opening the level map loads the catalogue into the process-wide progress store: drop
        // it, so a later test in the same run starts without another test's levels.
        passmode::PassGameData::getInstance()->levels().clear();
    }

    std::shared_ptr<sugar::ManualClock> clock;
    sugar::RecordingAudioBackend* audio = nullptr; // owned by the test's audio engine
};
