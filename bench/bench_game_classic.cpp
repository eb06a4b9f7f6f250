// Cost of the classic board: one frame step with every column falling, and a whole stage played
// by a bot (always the largest group) from the first gem dropped to no move left.
#include "Classes/ClassicBoard.h"
#include "Classes/ClassicRules.h"
#include "Classes/GameScene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Localization.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"

#include <benchmark/benchmark.h>

namespace {

struct QuietListener : BoardListener {
    bool over = false;
    void onNoMoveLeft() override { over = true; }
};

void useGemSheet() {
    sugar::setStderrLevel(sugar::LogLevel::Error);
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(WUNDO_RESOURCES);
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist");
}

void startStage() {
    gGameLayer() = sugar::Layer::create();
    setupBoard();
    gCurrentWidth() = kBoardWidth;
    gInitedBoardSprite() = false;
    gIsStageInited() = true;
    gIsGameOver() = gIsAllGameOver() = false;
}

// Every column holds three settled gems and seven gems falling from above the board.
void BM_ClassicFrameEveryColumnFalling(benchmark::State& state) {
    useGemSheet();
    startStage();
    gInitedBoardSprite() = true;
    std::vector<sugar::RefPtr<Gem>> gems;
    for (int x = 0; x < kBoardWidth; ++x) {
        for (int y = 0; y < 3; ++y) {
            const int colour = (x + y) % kNumGemColours;
            sugar::Sprite* sprite = createGemSprite(colour);
            gGameLayer()->addChild(sprite);
            gBoard()[boardIndex(x, y)] = colour;
            gBoardSprites()[boardIndex(x, y)] = sprite;
        }
        gNumGemsInColumn()[x] = 3;
        for (int k = 0; k < 7; ++k) {
            sugar::Sprite* sprite = createGemSprite(k % kNumGemColours);
            gGameLayer()->addChild(sprite);
            gems.push_back(Gem::make(k % kNumGemColours, sprite, 11.0f + k, 0.0f, x));
        }
    }
    const std::vector<int> board = gBoard();
    const auto sprites = gBoardSprites();
    QuietListener listener;
    for (auto _ : state) {
        // Back to the first frame of the fall: nothing lands, every gem moves.
        for (int x = 0; x < kBoardWidth; ++x) {
            auto& falling = gFallingGems()[x];
            falling.assign(gems.begin() + x * 7, gems.begin() + x * 7 + 7);
            for (int k = 0; k < 7; ++k) falling[k]->yPos = 11.0f + k, falling[k]->ySpeed = 0;
            gNumGemsInColumn()[x] = 3;
        }
        stepBoard(listener);
        benchmark::DoNotOptimize(gFallingGems().data());
    }
    gBoard() = board;
    gBoardSprites() = sprites;
    setupBoard();
    gGameLayer() = nullptr;
    sugar::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ClassicFrameEveryColumnFalling);

// The cell of the largest group on the settled board, or -1.
int largestGroup() {
    int best = -1, bestSize = 1;
    for (int i = 0; i < kNumTotalGems; ++i) {
        const int size = markConnectedGems(i % kBoardWidth, i / kBoardWidth);
        if (size > bestSize) best = i, bestSize = size;
    }
    return best;
}

// Stages one after the other until one is failed; the bot taps as soon as the board is still.
void BM_ClassicBotGame(benchmark::State& state) {
    useGemSheet();
    int frames = 0, taps = 0, stages = 0;
    for (auto _ : state) {
        sugar::seedRandom(42);
        frames = taps = stages = 0;
        int score = 0;
        for (bool passed = true; passed && frames < 1000000; ++stages) {
            startStage();
            QuietListener listener;
            while (!listener.over) {
                stepBoard(listener);
                ++frames;
                if (!gInitedBoardSprite() || !isBoardSettled() || listener.over) continue;
                const int cell = largestGroup();
                auto removed = takeConnectedGems(cell % kBoardWidth, cell / kBoardWidth);
                score += groupScore(static_cast<int>(removed.size()));
                for (auto& gem : removed) gem.sprite->removeFromParent();
                ++taps;
            }
            const int bonus = leftGemBonus(static_cast<int>(collectLeftGems().size()));
            passed = isStagePassed(stages, score, bonus);
            score += bonus;
            gGameLayer() = nullptr;
            sugar::AutoreleasePool::current().drain();
        }
        setupBoard();
    }
    state.counters["frames"] = frames;
    state.counters["taps"] = taps;
    state.counters["stages"] = stages;
}
BENCHMARK(BM_ClassicBotGame)->Unit(benchmark::kMillisecond);

// The same bot on the whole classic screen, stage ends, banners and continue offer included,
// frame by frame on the virtual clock until a stage is failed.
void BM_ClassicSceneBotGame(benchmark::State& state) {
    useGemSheet();
    auto* files = sugar::FileUtils::getInstance();
    files->setSearchPaths({"", "share/Localized_en"});
    files->loadFilenameLookup("fileLookup.plist");
    sugar::Localization::getInstance()->load("en");
    sugar::AudioEngine::getInstance()->setBackend(std::make_unique<sugar::RecordingAudioBackend>());
    sugar::UserDefault::getInstance()->open(":memory:");
    sugar::Director* director = sugar::Director::getInstance();
    int frames = 0, taps = 0, stages = 0;
    for (auto _ : state) {
        sugar::seedRandom(42);
        sugar::UserDefault::getInstance()->setBoolForKey("saved", false);
        director->reset();
        sugar::Scene* scene = GameScene::scene(false);
        director->runWithScene(scene);
        auto* game = static_cast<GameScene*>(scene->getChildren()[0]);
        frames = taps = 0;
        while (!gIsAllGameOver() && frames < 200000) {
            director->stepFrame();
            ++frames;
            if (!gIsStageInited() || gIsGameOver() || !gInitedBoardSprite() || !isBoardSettled())
                continue;
            const int cell = largestGroup();
            if (cell < 0) continue;
            game->removeConnectedGems(cell % kBoardWidth, cell / kBoardWidth);
            ++taps;
        }
        stages = gCurrentStage() + 1;
    }
    director->reset();
    gGameLayer() = nullptr;
    gScoreLayer() = nullptr;
    state.counters["frames"] = frames;
    state.counters["taps"] = taps;
    state.counters["stages"] = stages;
}
BENCHMARK(BM_ClassicSceneBotGame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
