// The window backend: a resizable SDL window drawn with the OpenGL renderer (vsync off; frames
// are paced at the animation interval here). The mouse is touch 0; Escape and the Back button
// are Back, Backspace edits text or is Back, Return goes to the text receiver; minimising or
// hiding the window sends the application to the background and restoring brings it back;
// resizing keeps the fixed-width view.
#pragma once

#include "engine/backend/Backend.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace sugar {

class SdlBackend : public Backend {
public:
    // The window title.
    explicit SdlBackend(std::string title = "Wundo");
    ~SdlBackend() override;

    // Opens the window (640 x 960 is the usual size).
    bool init(int widthPixels, int heightPixels) override;
    Renderer* renderer() override { return renderer_.get(); }
    Size framePixelSize() const override;
    void pollEvents() override;
    bool wantsPicture() const override { return true; }
    void present() override;
    void waitForNextFrame(double interval) override;
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }

private:
    void handle(const SDL_Event& event);
    void followWindowSize();
    void syncTextInput();
    Vec2 toDesign(int windowX, int windowY) const;

    std::string title_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool quit_ = false;
    bool mouseDown_ = false;
    bool textInputOn_ = false;
    uint64_t nextFrame_ = 0; // performance-counter ticks
};

} // namespace sugar
