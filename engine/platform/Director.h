// The director: the running scene, the frame loop, the view's metrics, the per-frame services
// (scheduler, actions, input dispatch), the backend and screenshots.
//
// runWithScene() and replaceScene() change the scene at once when nothing runs, else at the
// start of the next frame. Time is a value here: stepFrame() advances the world by exactly one
// animation interval. The order within a frame:
//   1. a scene change asked for during the last frame takes effect;
//   2. the main-thread queue runs (HTTP replies, calls from the host);
//   3. the scheduler runs: per-frame updates, then timers, then the actions;
//   4. when the backend wants a picture this frame and something changed that the scene would
//      draw (Node::drawRevision), the scene is drawn and presented: a still screen costs no
//      drawing at all;
//   5. the deferred-release pool is drained.
// The window backend paces stepFrame() at the interval; the headless backend calls it as fast
// as it likes, so frames cost no real time there.
//
// The view uses a fixed-width policy over the design resolution of 320 x 480: the full design
// width is always shown and the visible height follows the frame's aspect ratio (a 640 x 1136
// frame shows 320 x 568 points). The visible origin is (0, 0); the content scale factor is 2
// (textures are made at 2 pixels a point). With limits on the visible height
// (setViewHeightLimits; the desktop's: 480 to 568 points, then fixed at the first window's) a
// frame of another shape shows the view centred in it, as large as fits on whole pixels
// (placeView, engine/platform/ViewPlacement.h, one function for every host), the backdrop
// picture (setBackdrop) fills the rest and the scene is clipped to the view.
//
// The per-frame services, what the nodes know of the view and the running scene live in the
// scene context (engine/scene/SceneContext.h), which nodes reach without the director; the
// accessors here forward to it.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/ViewPlacement.h"
#include "engine/scene/SceneContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class ActionManager;
class Backend;
class Image;
class InputRouter;
class KeypadDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextInputDispatcher;
class TouchDispatcher;

class Director {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static Director* getInstance();
    ~Director();

    // --- scenes -------------------------------------------------------------------------------
    // Starts the first scene; the same as replaceScene().
    void runWithScene(Scene* scene);
    // Makes the scene the running one: at once when none runs, else at the start of the next
    // frame (so the scene that asked finishes its frame). The old scene leaves and is cleaned up.
    void replaceScene(Scene* scene);
    // The running scene, or null.
    Scene* getRunningScene() const;
    // The scene waiting to replace the running one at the next frame, or null.
    Scene* getNextScene() const;

    // --- time ---------------------------------------------------------------------------------
    // Seconds a frame lasts (1/60 by default).
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    // Stops the frame loop: stepFrame() does nothing until startAnimation().
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Runs one frame (see the file comment). With draw false the frame is run but not drawn: a
    // frame the screen will never show (one of several caught up before the next picture); the
    // next frame that draws shows what it changed.
    void stepFrame(bool draw = true);
    // Runs n frames.
    void stepFrames(int n);
    // Frames drawn to the backend's screen since start (a still scene draws none).
    uint64_t getDrawnFrames() const { return drawnFrames_; }
    // The next frame draws even if nothing changed (the window's pixels were lost).
    void setNeedsRedraw();
    // A frame whose only changes are ambient decoration (Node::ambientRevision: particles,
    // endless loops) is drawn only when at least this many frames passed since the last drawn
    // one (1, the default: every frame; the desktop window: 2, 30 pictures a second for the
    // twinkles while touches, dialogs and play stay at 60).
    void setAmbientFrameStep(int frames);
    // Frames run since start (or the last reset).
    uint64_t getTotalFrames() const { return frames_; }
    // Virtual seconds run: the sum of the intervals of the frames run.
    double getElapsedSeconds() const { return elapsed_; }

    // --- view ---------------------------------------------------------------------------------
    // The design resolution in points (320 x 480 by default), shown with the fixed-width policy.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return design_; }
    // The frame (window or surface) size in pixels; backends set it, also on resize.
    void setFrameSize(float widthPixels, float heightPixels);
    Size getFrameSize() const { return frame_; }
    // Limits on the visible height in points (none by default: it follows the frame). Equal
    // limits keep the view's shape whatever the frame does.
    void setViewHeightLimits(const ViewHeightLimits& limits);
    const ViewHeightLimits& getViewHeightLimits() const { return limits_; }
    // Where the view sits in the frame, its scale and visible size.
    const ViewPlacement& getViewPlacement() const { return placement_; }
    // The picture drawn over the whole frame behind a view that does not fill it, scaled to
    // cover the frame (empty: black).
    void setBackdrop(const std::string& imageFile);
    const std::string& getBackdrop() const { return backdrop_; }
    // How much of its colour the backdrop keeps (of 255): a little darker than the view, so
    // the edge of the play area reads.
    static constexpr int kBackdropShade = 150;
    // The visible area in points (width = design width, height by the aspect ratio).
    Size getVisibleSize() const;
    // The same as the visible size under the fixed-width policy.
    Size getWinSize() const { return getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Texture pixels per point (2.0 by default: the art is made at 2 pixels a point).
    void setContentScaleFactor(float factor);
    float getContentScaleFactor() const { return context_.view().contentScale; }
    // Frame pixels per design point.
    float getFrameScale() const { return placement_.scale; }
    // A point in frame pixels (origin top left, y down) in design points (bottom left, y up).
    Vec2 convertToDesign(const Vec2& framePixel) const;
    // Design points to frame pixels (origin top left): what the renderer draws through.
    AffineTransform designToFrameTransform() const;

    // --- services -----------------------------------------------------------------------------
    Scheduler* getScheduler() const { return &context_.scheduler(); }
    ActionManager* getActionManager() const { return &context_.actions(); }
    TouchDispatcher* getTouchDispatcher() const { return &context_.touches(); }
    KeypadDispatcher* getKeypadDispatcher() const { return &context_.keypad(); }
    TextInputDispatcher* getTextInputDispatcher() const { return &context_.textInput(); }
    // Where backends (and scripts) feed raw input.
    InputRouter* getInputRouter() const { return input_.get(); }

    // --- backend and pictures -----------------------------------------------------------------
    // Installs the backend (initialised by the caller) the director draws through; null removes
    // it. The frame size follows the backend's.
    void setBackend(std::unique_ptr<Backend> backend);
    Backend* getBackend() const { return backend_.get(); }
    // Draws the running scene to the backend's screen and presents it.
    void drawScene();
    // Draws the running scene into an image of the frame's pixel size; false without a backend.
    bool renderScene(Image& out);
    // Saves the visible screen as a PNG of the frame's pixel size; false (logged) on failure.
    bool saveScreenshot(const std::string& path);
    // Runs frames at the interval until the backend asks to quit; returns the exit status. On
    // the web the browser runs the frames: it hands the page over and never returns.
    int runMainLoop();

    // Puts the director back to its start: the scene leaves, every schedule, action and input
    // registration goes, counters and settings return to their defaults. For tests and scripts.
    void reset();

private:
    friend class Current<Director>;
    friend class EngineContext;
    Director();
    void applyNextScene();
    void place();
    void drawView(Renderer& renderer);
    void drawBackdrop(Renderer& renderer);

    SceneContext& context_;
    std::unique_ptr<InputRouter> input_;
    std::unique_ptr<Backend> backend_;

    Scene* next_ = nullptr; // retained; the running one is retained too, held in the context
    double interval_ = 1.0 / 60;
    bool animating_ = true;
    uint64_t frames_ = 0;
    uint64_t drawnFrames_ = 0;
    uint64_t drawnRevision_ = 0;
    uint64_t drawnAmbient_ = 0;
    uint64_t drawnAt_ = 0; // the frame last drawn
    int ambientStep_ = 1;
    bool redraw_ = true;
    double elapsed_ = 0;
    Size design_{320, 480};
    Size frame_{640, 960};
    ViewHeightLimits limits_;
    ViewPlacement placement_;
    std::string backdrop_;
};

} // namespace sugar
