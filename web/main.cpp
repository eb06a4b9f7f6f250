// The game in a browser page: the desktop program's set-up of the game over the page's canvas,
// with the browser's language, the page's own origin as the online service and the settings in
// the browser's storage. The page (index.html, pre.js) has fetched the content and brought the
// stored files back into /data before this runs; the sounds it fetches after the first frame.
// After a frame that wrote to the store, the files go back to the browser's storage.
#include "desktop/DesktopGame.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Scheduler.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/ViewPlacement.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

desktop::DesktopGame* gGame = nullptr;

std::string pageText(const char* script) {
    const char* text = emscripten_run_script_string(script);
    return text ? text : "";
}

int pageNumber(const char* script) {
    return emscripten_run_script_int(script);
}

// Logged lines go to the page's console at their own level, so a browser test sees errors.
void logToConsole(sugar::LogLevel level, const std::string& line) {
    const int kind = level == sugar::LogLevel::Error     ? 2
                     : level == sugar::LogLevel::Warning ? 1
                                                         : 0;
    EM_ASM({ Module.wundoLog($0, UTF8ToString($1)); }, kind, line.c_str());
}

// Once a frame: when the store was written to since the last copy, the page copies it to the
// browser's storage (the page also does so whenever it is hidden or closed).
class StoreKeeper : public sugar::Ref {
public:
    void start() {
        sugar::Director::getInstance()->getScheduler()->scheduleUpdate(this, 1000, false,
                                                                       [this](float) { check(); });
    }

private:
    void check() {
        const unsigned long writes = sugar::UserDefault::getInstance()->writeCount();
        if (writes == saved_) return;
        saved_ = writes;
        EM_ASM({ Module.wundoPersist(); });
    }
    unsigned long saved_ = 0;
};

} // namespace

extern "C" {

// The desktop's dump of the running game (docs/dump.md), for the page's tests.
EMSCRIPTEN_KEEPALIVE const char* wundo_dump() {
    static std::string text;
    text = gGame ? gGame->dump() : "{}";
    return text.c_str();
}

// Where canvas pixels land in design points: the design point of the pixels (0, 0), (1, 0) and
// (0, 1), as JSON, from which a test works out where to touch a node the dump shows.
EMSCRIPTEN_KEEPALIVE const char* wundo_view() {
    static std::string text;
    sugar::Director* director = sugar::Director::getInstance();
    const sugar::Vec2 o = director->convertToDesign(sugar::Vec2(0, 0));
    const sugar::Vec2 x = director->convertToDesign(sugar::Vec2(1, 0));
    const sugar::Vec2 y = director->convertToDesign(sugar::Vec2(0, 1));
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "[[%.6f,%.6f],[%.6f,%.6f],[%.6f,%.6f]]", o.x, o.y, x.x,
                  x.y, y.x, y.y);
    text = buffer;
    return text.c_str();
}

// Where the game places its view in a window of `width` x `height` device pixels, as [x, y, w, h]
// pixels from its top left: the page puts the canvas there and shows the backdrop around it.
EMSCRIPTEN_KEEPALIVE const char* wundo_place(int width, int height) {
    static std::string text;
    sugar::Director* director = sugar::Director::getInstance();
    const sugar::ViewPlacement placement = sugar::placeView(
        sugar::Size(float(width), float(height)), director->getDesignResolutionSize().width,
        director->getViewHeightLimits());
    const sugar::Rect& a = placement.area;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "[%.0f,%.0f,%.0f,%.0f]", a.minX(), a.minY(), a.size.width,
                  a.size.height);
    text = buffer;
    return text.c_str();
}

// The page has put the sounds in place (they come after the first frame).
EMSCRIPTEN_KEEPALIVE void wundo_sounds_arrived() {
    sugar::AudioEngine::getInstance()->setSoundsArriving(false);
}

} // extern "C"

int main() {
    sugar::setLogSink(logToConsole);
    sugar::setStderrLevel(sugar::LogLevel::Error);

    desktop::DesktopOptions options;
    options.dataDir = "/data";
    options.resources = "/Resources";
    options.logFiles = false;
    options.lang = pageText("Module.wundoLanguage()");
    options.service = pageText("location.origin") + "/";
    // Any size other than the canvas's own: the page's style then sizes the canvas, and SDL
    // follows it (at the device's pixel ratio).
    options.width = pageNumber("Math.max(1, Math.round(Module.canvas.clientWidth)) + 1");
    options.height = pageNumber("Math.max(1, Math.round(Module.canvas.clientHeight)) + 1");
    options.sizeGiven = true;

    // How the canvas is drawn: "kept" (the default) keeps the frame in the canvas itself, which
    // then preserves its drawing buffer, and draws again only what changed; "texture" keeps it in
    // a texture copied to the canvas each frame, as a desktop window does; "whole" draws every
    // frame whole. "ambient" is the frame step of twinkles and endless loops. The benchmark
    // compares them with ?drawing=...&ambient=N.
    std::string drawing = pageText("new URLSearchParams(location.search).get('drawing') || ''");
    if (drawing != "texture" && drawing != "whole") drawing = "kept";
    const int ambient =
        pageNumber("Number(new URLSearchParams(location.search).get('ambient')) || 0");
    if (drawing == "kept") EM_ASM({ EGL.contextAttributes.preserveDrawingBuffer = true; });

    static desktop::DesktopGame game(options);
    // The page fetches the sounds after the first frame: until then the game plays on silent.
    sugar::AudioEngine::getInstance()->setSoundsArriving(true);
    std::string error;
    if (int status = game.start(error)) {
        SUGAR_LOGE("web: the game cannot start: %s", error.c_str());
        EM_ASM({ Module.wundoFailed(UTF8ToString($0)); }, error.c_str());
        return status;
    }
    gGame = &game;
    sugar::Director* director = sugar::Director::getInstance();
    if (auto* canvas = dynamic_cast<sugar::SdlBackend*>(director->getBackend())) {
        canvas->setScreenKeepsPixels(drawing == "kept");
        canvas->setKeptFrames(drawing != "whole");
    }
    if (ambient >= 1) director->setAmbientFrameStep(ambient);
    static StoreKeeper keeper;
    keeper.start();
    // The canvas covers the play area alone and the page shows the backdrop around it: the
    // browser draws that picture once, where the game would fill the whole window every frame.
    const std::string backdrop = sugar::FileUtils::getInstance()->fullPathForFilename(
        sugar::Director::getInstance()->getBackdrop());
    EM_ASM({ Module.wundoPlayArea(UTF8ToString($0), $1); }, backdrop.c_str(),
           sugar::Director::kBackdropShade);
    EM_ASM({ Module.wundoRunning(); });
    return game.runWindow();
}
