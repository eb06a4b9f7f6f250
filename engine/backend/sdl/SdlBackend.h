// The window backend: a resizable SDL window (the largest half-step size the display's usable
// area fits, made once with the OpenGL and high-density flags, with its icon) drawn with the
// OpenGL renderer. Frames that are drawn are paced by vsync where the driver gives it, every
// frame by a sleep to its deadline (no busy wait); a hidden window draws nothing and, like the
// background, sleeps until an event comes; an uncovered one draws again.
//
// The mouse is touch 0 and the fingers of a touch screen touches 1, 2, ... (several at once;
// the mouse SDL makes from a finger is ignored). The Back button (AC_BACK) is Back; Escape,
// Return, Space, Tab, the arrows and Page Up/Down go to InputRouter::key (an Escape nobody uses
// is Back), the mouse wheel as Page Up/Down; Backspace edits text or is Back; Return and text go
// to the text receiver.
//
// Minimising or hiding the window sends the application to the background (a touch held down
// is cancelled first; `setBackgroundOnFocusLoss(true)` adds focus lost), and restoring or
// showing it brings it to the foreground, each reported once per change through
// `Application::notifyEnterBackground/notifyEnterForeground` (what the host entries for
// background and foreground call too); resizing keeps the fixed-width view whole. When the
// graphics device is lost the renderer is made again and then `setSurfaceRecreatedHandler`'s
// handler runs (the desktop program's runs the host's renderer start-up again), or every texture
// is reloaded when none is set.
#pragma once

#include "engine/backend/Backend.h"

#include <cstdint>
#include <functional>
#include <map>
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

    // Whether a window can be opened here at all (on the desktop: a display is set; the web
    // build's is the page's canvas). SdlPlatform.cpp or web/SdlPlatform.cpp, as built.
    static bool displayAvailable();

    // The window size the game is made for: the design size at content scale 2.
    static constexpr int kDefaultWidth = 640, kDefaultHeight = 960;

    // Opens the window, centred in the usable area of the first display; a size of 0 takes the
    // largest that fits there (fitWindow). On a high-density display the window is that many
    // screen units and draws at the display's pixel density.
    bool init(int widthPixels, int heightPixels) override;
    Renderer* renderer() override { return renderer_.get(); }
    Size framePixelSize() const override;
    void pollEvents() override;
    // A hidden or minimised window draws nothing.
    bool wantsPicture() const override;
    void present() override;
    void waitForNextFrame(double interval) override;
    bool quitRequested() const override { return quit_; }
    void requestQuit() override { quit_ = true; }

    // The picture file (PNG) the window shows as its icon; set before init.
    void setIconFile(std::string path) { iconFile_ = std::move(path); }
    // Whether the renderer keeps frames and draws again only what changed (Renderer::
    // setKeptFrames; off by default); set before init or at any time.
    void setKeptFrames(bool on);
    // Whether the window's surface keeps its pixels between presents (Renderer::
    // setScreenKeepsPixels; off by default); set before init or at any time.
    void setScreenKeepsPixels(bool on);
    // The SDL window (null before init).
    SDL_Window* window() const { return window_; }
    // Whether leaving the window (focus lost) counts as going to the background as well (off by
    // default: a desktop game goes on behind other windows; hiding or minimising it always
    // sends it to the background).
    void setBackgroundOnFocusLoss(bool on) { backgroundOnFocusLoss_ = on; }
    // Called once the renderer was made again after a lost device, in place of the default
    // (TextureCache::reloadAllTextures), so the host side can redo its own start-up for a new
    // surface.
    void setSurfaceRecreatedHandler(std::function<void()> handler) {
        onSurfaceRecreated_ = std::move(handler);
    }

private:
    bool createRenderer();
    void setWindowIcon();
    void recreateRenderer();
    void enterBackground();
    void handle(const SDL_Event& event);
    void followWindowSize();
    void syncTextInput();
    Vec2 toDesign(int windowX, int windowY) const;
    Vec2 fingerToDesign(float x, float y) const;
    // The touch id of an SDL finger, given when it first comes down.
    int fingerId(int64_t sdlFinger);

    std::string title_;
    std::string iconFile_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool quit_ = false;
    bool mouseDown_ = false;
    std::map<int64_t, int> fingers_; // SDL finger -> touch id, while down
    bool textInputOn_ = false;
    bool backgroundOnFocusLoss_ = false;
    bool hidden_ = false;
    bool keptFrames_ = false;
    bool screenKeepsPixels_ = false;
    static constexpr uint32_t kIdleWaitMs = 250;
    std::function<void()> onSurfaceRecreated_;
    uint64_t nextFrame_ = 0; // performance-counter ticks
};

} // namespace sugar
