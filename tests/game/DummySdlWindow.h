// The window backend over SDL's dummy video driver, for tests that feed it synthetic SDL events.
#pragma once

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/platform/Director.h"

#include <cstdlib>
#include <memory>

// Installs a 640 x 960 window backend on the director; the backend, or null when SDL could not
// open it. What SDL queued for earlier windows of this process is dropped.
inline sugar::SdlBackend* installDummySdlWindow(const char* title) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto backend = std::make_unique<sugar::SdlBackend>(title);
    if (!backend->init(640, 960)) return nullptr;
    sugar::SdlBackend* sdl = backend.get();
    sdl->pollEvents();
    sugar::Director::getInstance()->setBackend(std::move(backend));
    return sdl;
}
