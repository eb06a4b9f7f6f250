// A busy screen: 500 sprites, each with a move and a pulse running, one frame at a time in the
// headless backend (software renderer, 640 x 960). Set against two references that move and
// draw the same 500 quads by hand: through the engine's renderer (what the node tree, the
// actions and the scheduler cost on top of it), and with SDL alone, one SDL_RenderCopyF a quad
// on the same SDL renderer and texture over the same pixels (what the whole engine costs over
// plain SDL). The argument is the sprite's size in pixels: 70 is a candy (the software
// renderer's filling then dominates), 4 leaves the cost of the engine itself in plain view.
// Repetitions of the three run interleaved in random order, so a slower moment of the machine
// falls on all alike.
//
// Tearing a scene down costs each node its own actions and timers: BM_SceneTeardown takes
// scenes of 2 000 to 32 000 sprites with a move running, and the time a node should stay flat.
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/backend/Image.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace sugar;

constexpr int kSprites = 500;
constexpr float kFrame = 1.0f / 60;
constexpr int kRepetitions = 15;

HeadlessBackend* gBackend = nullptr;
std::map<int, RefPtr<Texture2D>> gTextures; // by size in pixels

// A soft round blob with an alpha edge, like a candy, `pixels` wide and high.
Texture2D* blob(int pixels) {
    std::vector<uint8_t> px(size_t(pixels * pixels * 4));
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            float dx = x - pixels / 2.0f, dy = y - pixels / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (pixels / 2.0f);
            uint8_t* p = &px[size_t(4 * (y * pixels + x))];
            p[0] = uint8_t(200 + 55 * (x % 2));
            p[1] = uint8_t(80 + y);
            p[2] = uint8_t(120);
            p[3] = d >= 1 ? 0 : d > 0.85f ? uint8_t(255 * (1 - d) / 0.15f) : 255;
        }
    return Texture2D::createWithPixels(px.data(), pixels, pixels);
}

Texture2D* texture(int pixels) {
    RefPtr<Texture2D>& t = gTextures[pixels];
    if (!t) t = blob(pixels);
    return t;
}

void setUp() {
    if (gBackend) return;
    setStderrLevel(LogLevel::Warning);
    auto backend = std::make_unique<HeadlessBackend>();
    if (!backend->init(640, 960)) std::abort();
    gBackend = backend.get();
    Director::getInstance()->setBackend(std::move(backend));
}

// Where sprite i starts (a grid over the screen) and how it moves and pulses.
Vec2 home(int i) {
    return Vec2(10 + float(i % 25) * 12.5f, 10 + float(i / 25) * 23);
}
float moveSeconds(int i) {
    return 0.5f + float(i % 7) * 0.1f;
}

Scene* busyScene(int pixels) {
    Scene* scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        Sprite* s = Sprite::createWithTexture(texture(pixels));
        s->setPosition(home(i));
        float t = moveSeconds(i);
        s->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(t, {20, 0}), MoveBy::create(t, {-20, 0})})));
        s->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.4f, 1.1f), ScaleTo::create(0.4f, 1.0f)})));
        scene->addChild(s);
    }
    return scene;
}

// One frame of the game loop: update, visit and draw.
void BM_SceneFrame(benchmark::State& state) {
    setUp();
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(busyScene(int(state.range(0))));
    gBackend->setDrawEveryFrame(true);
    d->stepFrames(10);
    for (auto _ : state) d->stepFrame();
    gBackend->setDrawEveryFrame(false);
    d->reset();
}
BENCHMARK(BM_SceneFrame)->Arg(70)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The same frame without drawing: scheduler, 1000 actions, the release pool.
void BM_SceneUpdateOnly(benchmark::State& state) {
    setUp();
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(busyScene(70));
    d->stepFrames(10);
    for (auto _ : state) d->stepFrame();
    d->reset();
}
BENCHMARK(BM_SceneUpdateOnly)->Unit(benchmark::kMicrosecond);

// Where sprite i is at `time` and its scale, as the actions move and pulse it.
void motion(int i, double time, Vec2& centre, float& scale) {
    double period = 2 * moveSeconds(i);
    double phase = std::fmod(time, period) / (period / 2);
    float dx = float(phase < 1 ? 20 * phase : 20 * (2 - phase));
    double pulse = std::fmod(time, 0.8) / 0.4;
    scale = float(pulse < 1 ? 1 + 0.1 * pulse : 1.1 - 0.1 * (pulse - 1));
    centre = home(i) + Vec2(dx, 0);
}

// The same pictures by hand: the same motion worked out directly and 500 quads sent to the
// same renderer with the same view, with no nodes, actions or scheduler.
void BM_PlainLoop(benchmark::State& state) {
    setUp();
    Director* d = Director::getInstance();
    d->reset();
    Renderer* r = gBackend->renderer();
    int pixels = int(state.range(0));
    Texture2D* tex = texture(pixels);
    float half = float(pixels) / 4.0f; // half the size in points
    double time = 0;
    for (auto _ : state) {
        time += kFrame;
        r->setView(d->designToFrameTransform());
        r->clear({0, 0, 0, 255});
        for (int i = 0; i < kSprites; ++i) {
            Vec2 c;
            float scale;
            motion(i, time, c, scale);
            float e = half * scale;
            Color4B white{255, 255, 255, 255};
            Vertex q[4] = {{{c.x - e, c.y - e}, white, {0, 1}},
                           {{c.x + e, c.y - e}, white, {1, 1}},
                           {{c.x - e, c.y + e}, white, {0, 0}},
                           {{c.x + e, c.y + e}, white, {1, 0}}};
            r->drawQuad(tex, q);
        }
        r->flush();
        gBackend->present();
    }
}
BENCHMARK(BM_PlainLoop)->Arg(70)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// The same pictures with SDL alone: the same motion, and each quad one SDL_RenderCopyF of the
// same texture on the same SDL renderer, in frame pixels.
struct RawSdlFrame {
    SDL_Renderer* sdl;
    SDL_Texture* tex;
    float s, frameHeight, half;

    explicit RawSdlFrame(int pixels) {
        Director* d = Director::getInstance();
        sdl = gBackend->renderer()->sdl();
        tex = texture(pixels)->sdlTexture();
        s = d->getFrameScale();
        frameHeight = d->getFrameSize().height;
        half = float(pixels) / 4.0f;
    }
    void draw(double time) const {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (int i = 0; i < kSprites; ++i) {
            Vec2 c;
            float scale;
            motion(i, time, c, scale);
            float e = half * scale;
            // The engine draws a quad over the pixels between its rounded edges (4 or 5 wide
            // here, so SDL scales some); SDL alone would cut a float rectangle's size to 4
            // and never scale. The edges are rounded here too, so both fill the same pixels.
            // (Every edge lies right of and above 0, where adding a half and cutting rounds.)
            auto edge = [](float v) { return float(int(v + 0.5f)); };
            float x0 = edge((c.x - e) * s), x1 = edge((c.x + e) * s);
            float y0 = edge(frameHeight - (c.y + e) * s), y1 = edge(frameHeight - (c.y - e) * s);
            SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderCopyF(sdl, tex, nullptr, &dst);
        }
    }
};

void BM_RawSdl(benchmark::State& state) {
    setUp();
    Director::getInstance()->reset();
    const RawSdlFrame frame(int(state.range(0)));
    double time = 0;
    for (auto _ : state) {
        time += kFrame;
        frame.draw(time);
        gBackend->present();
    }
}
BENCHMARK(BM_RawSdl)->Arg(70)->Arg(4)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions);

// Whether the node tree and SDL alone draw the same picture of the sprites of that size, some
// frames in: a reference that drew less, or elsewhere, would flatter the engine. The two work
// the motion out differently (the actions sum float steps), so now and then an edge that falls
// on a half pixel rounds the other way, and SDL then scales that sprite anew (a 70 px one
// differs in colour all over): what must agree is where they draw, but for a few pixels along
// such edges (at most 0.5 % of those either lights).
bool samePictures(int pixels) {
    setUp();
    Director* d = Director::getInstance();
    Renderer* r = gBackend->renderer();
    bool same = true;
    for (int frames : {17, 47, 89}) {
        d->reset();
        d->runWithScene(busyScene(pixels));
        gBackend->setDrawEveryFrame(true);
        d->stepFrames(frames);
        gBackend->setDrawEveryFrame(false);
        Image engine, raw;
        bool read = r->readPixels(engine);
        d->reset();
        RawSdlFrame(pixels).draw(frames * double(kFrame));
        if (!read || !r->readPixels(raw)) return false;
        size_t lit = 0, once = 0;
        const std::vector<uint8_t>&e = engine.bytes(), &w = raw.bytes();
        for (size_t i = 0; i < e.size(); i += 4) {
            bool byEngine = e[i] || e[i + 1] || e[i + 2], bySdl = w[i] || w[i + 1] || w[i + 2];
            lit += byEngine || bySdl;
            once += byEngine != bySdl;
        }
        if (lit == 0 || once * 200 > lit) {
            std::fprintf(stderr,
                         "%d px sprites, frame %d: of %zu pixels lit, %zu are lit by only one of "
                         "the node tree and raw SDL\n",
                         pixels, frames, lit, once);
            same = false;
        }
    }
    return same;
}

// Leaving a scene of N sprites that each run a move: what the director's reset costs, the
// node's cleanup stopping its actions.
void BM_SceneTeardown(benchmark::State& state) {
    setUp();
    Director* d = Director::getInstance();
    d->reset();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Scene* scene = Scene::create();
        for (int i = 0; i < n; ++i) {
            Sprite* s = Sprite::createWithTexture(texture(4));
            s->runAction(MoveBy::create(10, {20, 0}));
            scene->addChild(s);
        }
        d->runWithScene(scene);
        state.ResumeTiming();
        d->reset();
    }
}
BENCHMARK(BM_SceneTeardown)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

// For instruction counts (callgrind, which the machine's load does not disturb): `--frames=N`
// runs N frames of the busy screen of 4 px sprites (after the ten the benchmark skips too), then
// the same N frames with SDL alone from the same moment, so both draw the same pictures and
// SDL's own work costs them the same; nothing is timed. Count each function apart, e.g.
//   valgrind --tool=callgrind --toggle-collect='*profileNodeTree*' bench_engine_scene --frames=300
[[gnu::noinline]] void profileNodeTree(int frames) {
    Director* d = Director::getInstance();
    for (int i = 0; i < frames; ++i) d->stepFrame();
}
[[gnu::noinline]] void profileRawSdl(const RawSdlFrame& frame, int first, int frames) {
    for (int i = 1; i <= frames; ++i) {
        frame.draw((first + i) * double(kFrame));
        gBackend->present();
    }
}
void profile(int frames) {
    setUp();
    Director* d = Director::getInstance();
    d->reset();
    d->runWithScene(busyScene(4));
    gBackend->setDrawEveryFrame(true);
    d->stepFrames(10);
    profileNodeTree(frames);
    gBackend->setDrawEveryFrame(false);
    d->reset();
    profileRawSdl(RawSdlFrame(4), 10, frames);
}

// Keeps the time of each benchmark (the median when repeated), to print the ratios after the
// table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            bool single = run.run_type == Run::RT_Iteration && !medians_.count(name);
            if (!median && !single) continue;
            if (median) medians_[name] = true;
            seconds_[name] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto get = [&](const char* name) {
            auto it = seconds_.find(name);
            return it == seconds_.end() ? 0.0 : it->second;
        };
        for (const char* size : {"70", "4"}) {
            double frame = get((std::string("BM_SceneFrame/") + size).c_str());
            double plain = get((std::string("BM_PlainLoop/") + size).c_str());
            double raw = get((std::string("BM_RawSdl/") + size).c_str());
            if (frame > 0 && plain > 0)
                std::printf("%s px sprites: node tree frame / plain loop = %.3f (%+.1f %%; aim: "
                            "at most +15 %%)\n",
                            size, frame / plain, 100 * (frame / plain - 1));
            if (frame > 0 && raw > 0)
                std::printf("%s px sprites: node tree frame / raw SDL = %.3f (%+.1f %%%s)\n", size,
                            frame / raw, 100 * (frame / raw - 1),
                            std::string(size) == "4" ? "; aim: at most +10 %" : "");
        }
        // Past the caches (8 000 nodes and more) a node costs about the same; a sweep over
        // every node for each one would make it 4 times as much.
        double small = get("BM_SceneTeardown/8000"), large = get("BM_SceneTeardown/32000");
        if (small > 0 && large > 0)
            std::printf("teardown: a node of 32000 / a node of 8000 = %.2f (aim: at most 2; 1 is "
                        "linear, 4 quadratic)\n",
                        (large / 32000) / (small / 8000));
        double update = get("BM_SceneUpdateOnly");
        if (update > 0)
            std::printf("update without drawing: %.1f us = %.2f %% of a 16.7 ms frame (aim: "
                        "under 1 %%)\n",
                        update * 1e6, 100 * update / (1.0 / 60));
    }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> medians_;
};

// The backend and the textures go before the program ends, while SDL is still up.
void tearDown() {
    Director::getInstance()->setBackend(nullptr);
    gTextures.clear();
    sugar::AutoreleasePool::current().drain();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strncmp(argv[1], "--frames=", 9) == 0) {
        profile(std::atoi(argv[1] + 9));
        tearDown();
        return 0;
    }
    // Repetitions of different benchmarks take turns (a command-line flag may say otherwise).
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = int(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (!samePictures(70) || !samePictures(4)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    tearDown();
    return 0;
}
