// The frame loop in a browser page: the browser calls us on each animation frame, and the page
// never blocks. The game's time still follows the real clock (FramePacer): a frame of the game
// is run for each animation interval that has passed, so a 120 Hz screen does not run twice as
// fast, and a page that gets fewer pictures than that still plays at the game's own speed.
#include "engine/backend/Backend.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/Director.h"
#include "engine/platform/DirectorPacing.h"

#include <emscripten.h>

#include <cstdio>

namespace sugar {
namespace {

// What the browser's frames cost us, for the page's benchmark: calls, game frames run and the
// time spent in them.
struct FrameStats {
    long calls = 0;
    long frames = 0;
    double busyMs = 0;
} gStats;

void animationFrame(void* arg) {
    auto* pacing = static_cast<FramePacer*>(arg);
    Director* director = Director::getInstance();
    Backend* backend = director->getBackend();
    if (!backend || backend->quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    const double now = emscripten_get_now();
    backend->pollEvents();
    const long frames = pacing->framesDue(now, director->getAnimationInterval() * 1000.0);
    // The browser shows one picture an animation frame: of the frames caught up only the last is
    // drawn. Drawing each one would cost a slow device the most when it is already behind.
    for (long i = 0; i < frames; ++i) director->stepFrame(i == frames - 1);
    ++gStats.calls;
    gStats.frames += frames;
    gStats.busyMs += emscripten_get_now() - now;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* sugar_frame_stats() {
    static char text[128];
    std::snprintf(text, sizeof text, "{\"calls\":%ld,\"frames\":%ld,\"busyMs\":%.3f}", gStats.calls,
                  gStats.frames, gStats.busyMs);
    return text;
}

int Director::runMainLoop() {
    MainQueue::adoptCurrentThread();
    static FramePacer pacing;
    // Frame rate 0: on the browser's animation frames. Simulating an infinite loop hands the page
    // back to the browser without returning, so main()'s locals stay alive.
    emscripten_set_main_loop_arg(animationFrame, &pacing, 0, 1);
    return 0;
}

} // namespace sugar
