// One small interface over the platform: where frames are drawn (init, renderer, frame size,
// wants-picture, present), where input comes from (poll events) and how frames are paced, and
// quitting. Two backends exist: SdlBackend (a window) and HeadlessBackend (no window, virtual
// time). The game never asks which one runs.
#pragma once

#include "engine/base/Geometry.h"

namespace sugar {

class Renderer;

class Backend {
public:
    virtual ~Backend() = default;

    // Opens the window or the offscreen surface at the pixel size; false (logged) on failure.
    virtual bool init(int widthPixels, int heightPixels) = 0;
    // The renderer the nodes draw through (null before init).
    virtual Renderer* renderer() = 0;
    // The pixel size of the screen.
    virtual Size framePixelSize() const = 0;
    // Takes the pending platform events and feeds them to the input router and the
    // application's lifecycle.
    virtual void pollEvents() = 0;
    // Whether the director should draw this frame (a window always does; headless only when
    // asked to).
    virtual bool wantsPicture() const = 0;
    // Shows the frame just drawn.
    virtual void present() = 0;
    // Waits until the next frame is due (no wait in virtual time).
    virtual void waitForNextFrame(double interval) = 0;
    // Whether the user or the program asked to quit.
    virtual bool quitRequested() const = 0;
    virtual void requestQuit() = 0;
};

} // namespace sugar
