// Cost of the drawn widgets the screens change every frame or every tap: a score label's new
// text in each label kind, and a busy particle system's step and draw.
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/DigitLabel.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SystemLabel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace sugar;

// Times new text on three label kinds and the frames of a scene with one particle system. Every
// benchmark first comes through here, so that asset names resolve under the resource root and
// lesser log lines stay out of the output. The score labels then share one templated loop, while
// the wrapped label has its own. The particle benchmark works on the shared Director, so it resets
// it before and after use and takes its backend away at the end.
void useResources() {
    setStderrLevel(LogLevel::Error);
    FileUtils::getInstance()->setResourceRoot(WUNDO_RESOURCES);
}

template <class L>
void changeText(benchmark::State& state, L* label) {
    // The reference keeps the label alive through the loop and through the drain below.
    RefPtr<L> held(label);
    int score = 0;
    for (auto _ : state) {
        // The text differs on every pass (35, 70, 105 and so on), so a label cannot skip the work
        // because its string is unchanged.
        score += 35;
        label->setString(std::to_string(score));
        benchmark::DoNotOptimize(label->getContentSize());
    }
    // Draining after the loop keeps the release of pooled objects out of the measured time.
    AutoreleasePool::current().drain();
}

void BM_SystemLabelNewText(benchmark::State& state) {
    useResources();
    changeText(state, SystemLabel::create("0", "Helvetica", 14));
}
BENCHMARK(BM_SystemLabelNewText);

void BM_SystemLabelNewWrappedCjkText(benchmark::State& state) {
    useResources();
    SystemLabel* label = SystemLabel::create("", "Helvetica", 14, Size(240, 0));
    RefPtr<SystemLabel> held(label);
    const std::string text = "\xE7\x82\xB9\xE5\x87\xBB\xE4\xB8\xA4\xE4\xB8\xAA\xE4\xBB\xA5\xE4"
                             "\xB8\x8A\xE7\x9B\xB8\xE5\x90\x8C\xE9\xA2\x9C\xE8\x89\xB2 Level ";
    int n = 0;
    for (auto _ : state) {
        // The number sits after the first of three copies of the text, so each string is new, and
        // the copies behind it shift when it gains a digit, as from 9 to 10.
        label->setString(text + std::to_string(++n) + text + text);
        benchmark::DoNotOptimize(label->getLineCount());
    }
}
BENCHMARK(BM_SystemLabelNewWrappedCjkText);

void BM_BitmapLabelNewText(benchmark::State& state) {
    useResources();
    changeText(state, BitmapLabel::create("0", "fonts/title.fnt"));
}
BENCHMARK(BM_BitmapLabelNewText);

void BM_DigitLabelNewText(benchmark::State& state) {
    useResources();
    changeText(state, DigitLabel::create("0", "share/digit_score.png", 8, 14, U'0'));
}
BENCHMARK(BM_DigitLabelNewText);

// A system kept full at 500 particles: one frame's step, and a step with the drawing.
void BM_ParticlesStep(benchmark::State& state) {
    useResources();
    bool draw = state.range(0) != 0;
    Director* director = Director::getInstance();
    director->reset();
    if (draw) {
        auto backend = std::make_unique<HeadlessBackend>();
        // On failure the function leaves before any scene exists and before the Director is given
        // the backend, which the unique_ptr then frees.
        if (!backend->init(640, 960)) {
            state.SkipWithError("no headless backend");
            return;
        }
        backend->setDrawEveryFrame(true);
        director->setBackend(std::move(backend));
    }
    // A fixed seed gives the runs with and without drawing the same random sequence to start from.
    seedRandom(1);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    ParticleConfig c;
    c.texture = "particles/star.png";
    c.maxParticles = 500;
    c.duration = ParticleSystem::kForever;
    // At 1000 a second and a mean life of one second, about 1000 particles would be alive, twice
    // maxParticles, so the cap of 500 sets the load.
    c.emissionRate = 1000;
    c.lifespan = 1;
    c.lifespanVariance = 0.5f;
    c.positionVariance = Vec2(100, 100);
    c.speed = 40;
    c.angleVariance = 180;
    c.startSize = 10;
    c.endSize = 4;
    c.endSpin = 180;
    c.additive = true;
    ParticleSystem* system = ParticleSystem::create(c);
    system->setPosition(160, 240);
    scene->addChild(system);
    // These untimed frames let the system fill up, so the loop measures the steady state and not
    // the build-up.
    director->stepFrames(120);
    for (auto _ : state) director->stepFrame();
    // The count is read before the reset, since system is a plain pointer that does not keep the
    // particle system alive.
    state.counters["particles"] = double(system->getParticleCount());
    director->reset();
    director->setBackend(nullptr);
}
// The gap between draw:0 and draw:1 is what drawing adds to a frame.
BENCHMARK(BM_ParticlesStep)->Arg(0)->Arg(1)->ArgName("draw");

} // namespace

BENCHMARK_MAIN();
