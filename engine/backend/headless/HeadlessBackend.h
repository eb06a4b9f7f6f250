// A backend with no window and no display (the dummy video driver, and dummy audio unless set):
// no pacing, so frames cost no real time, and drawing goes into an offscreen surface through
// SDL's software renderer, only when a picture is asked for (`Director::saveScreenshot`, a
// render-to-image), unless setDrawEveryFrame(true).
#pragma once

#include "engine/backend/Backend.h"

#include <memory>

struct SDL_Renderer;
struct SDL_Surface;

namespace sugar {

class HeadlessBackend : public Backend {
public:
    HeadlessBackend() = default;
    ~HeadlessBackend() override;

    // Sets the dummy video (and, unless set already, audio) drivers and makes the surface.
    bool init(int widthPixels, int heightPixels) override;
    Renderer* renderer() override { return renderer_.get(); }
    Size framePixelSize() const override;
    // Drops whatever SDL queued; input comes through the input router directly.
    void pollEvents() override;
    bool wantsPicture() const override { return drawEveryFrame_; }
    void present() override {}
    void waitForNextFrame(double) override {}
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }

    // Draw every frame (for benchmarks of drawing).
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    // Changes the surface's pixel size, as a window resize would; the director follows.
    bool resize(int widthPixels, int heightPixels);

private:
    void destroySurface();

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool drawEveryFrame_ = false;
    bool quit_ = false;
    bool sdlUp_ = false;
};

} // namespace sugar
