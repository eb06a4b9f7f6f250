/*
 * Gives the engine an offscreen surface to draw into, with a software renderer on top. Starting up
 * picks the dummy drivers, starts SDL video once and leaves the rest to the resize step, which
 * rebuilds surface and renderers together. Both the destructor and a resize tear them down through
 * the same function.
 */
#include "engine/backend/headless/HeadlessBackend.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>

namespace sugar {

HeadlessBackend::~HeadlessBackend() {
    destroySurface();
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool HeadlessBackend::init(int widthPixels, int heightPixels) {
    // No display is needed or wanted: the dummy video driver never opens one.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The last argument 0 keeps an audio driver that is already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!sdlUp_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            SUGAR_LOGE("Headless backend: SDL video does not start: %s", SDL_GetError());
            return false;
        }
        sdlUp_ = true;
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    }
    return resize(widthPixels, heightPixels);
}

void HeadlessBackend::destroySurface() {
    // Users go before what they use: the wrapper, then the SDL renderer, then the surface it draws
    // into.
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
}

// A bad size is refused before anything is destroyed, so the old surface survives; a failure after
// that leaves none.
bool HeadlessBackend::resize(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        SUGAR_LOGE("Headless backend: bad frame size %d x %d", widthPixels, heightPixels);
        return false;
    }
    destroySurface();
    surface_ =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    sdlRenderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (!sdlRenderer_) {
        SUGAR_LOGE("Headless backend: no offscreen renderer: %s", SDL_GetError());
        destroySurface();
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    Director* d = Director::getInstance();
    // The director hears of the size only when this is its current backend.
    if (d->getBackend() == this) d->setFrameSize(float(widthPixels), float(heightPixels));
    return true;
}

Size HeadlessBackend::framePixelSize() const {
    return surface_ ? Size(float(surface_->w), float(surface_->h)) : Size();
}

void HeadlessBackend::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
    }
}

} // namespace sugar
