// A fixture for engine tests: a fresh engine context (director on the virtual clock, files,
// store, audio, HTTP, caches), log lines collected.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EngineContext.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sugar::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        setStderrLevel(LogLevel::Error);
        setLogSink([this](LogLevel level, const std::string& line) {
            if (level >= LogLevel::Warning) logged.push_back(line);
        });
        startEngine();
    }
    void TearDown() override {
        engine_.reset();
        setLogSink(nullptr);
        setStderrLevel(LogLevel::Info);
    }

    // Ends the test's engine context and starts another, as the next test would get one: for
    // each case of a table, so that no case sees what an earlier one left behind.
    void freshEngine() {
        engine_.reset();
        startEngine();
    }
    // Makes the engine context; a fixture that gives its tests more of an engine (a backend)
    // adds it here, so that a fresh one has it too.
    virtual void startEngine() { engine_ = std::make_unique<EngineContext>(); }

    Director* director() { return Director::getInstance(); }
    // A running scene to hang nodes on.
    Scene* runScene() {
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        return scene;
    }
    void frames(int n) { director()->stepFrames(n); }
    // Whether a collected warning or error line contains the text.
    bool loggedContaining(const std::string& text) const {
        for (const auto& line : logged)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logged;

private:
    std::unique_ptr<EngineContext> engine_;
};

} // namespace sugar::test
