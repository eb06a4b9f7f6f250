/*
 * Runs the game frame by frame: each step changes the scene if one is pending, runs the queued
 * work, the scheduler and the actions by a fixed time step, and draws only when something has
 * changed. The running scene, scheduler, actions and input dispatchers belong to the scene
 * context, while the director keeps the pending scene, the frame counts, the backend and the
 * placement of the view. Whatever changes the frame size, the design size or the height limits
 * goes through place(), which the drawing and the coordinate conversions rely on.
 */
#include "engine/platform/Director.h"

#include "engine/backend/Backend.h"
#include "engine/backend/Image.h"
#include "engine/backend/Renderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/input/InputRouter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>

namespace sugar {

Director* Director::getInstance() {
    return Current<Director>::get();
}

Director::Director()
    : context_(SceneContext::current()),
      input_(std::make_unique<InputRouter>(context_.touches(), context_.keypad(),
                                           context_.textInput())) {
    place();
    // Whichever director is current when the game asks to quit stops its backend.
    Application::setQuitHandler([] {
        if (Backend* backend = Director::getInstance()->getBackend()) backend->requestQuit();
    });
}

Director::~Director() = default;

// --- scenes -----------------------------------------------------------------------------------

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        SUGAR_LOGE("Director: cannot run a null scene");
        return;
    }
    // The pending scene holds one reference, which passes to the running scene in
    // applyNextScene(). Retaining before the release below keeps a scene alive when it is
    // requested twice in a row.
    scene->retain();
    if (next_) next_->release(); // a later request wins
    next_ = scene;
    // The first scene starts at once. With one running, the change waits for the next frame, so
    // code of the old scene that asked for it can finish before that scene is released.
    if (!context_.runningScene()) applyNextScene();
}

Scene* Director::getRunningScene() const {
    return context_.runningScene();
}

Scene* Director::getNextScene() const {
    return next_;
}

void Director::applyNextScene() {
    if (!next_) return;
    Scene* old = context_.runningScene();
    Scene* scene = next_;
    context_.setRunningScene(scene);
    // Cleared before any scene callback runs, so a replaceScene() from onExit() or onEnter() is
    // kept as a new request for the next frame.
    next_ = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    redraw_ = true;
    // The old scene has left and given up its reference by now, so the two scenes are never both
    // entered.
    scene->onEnter();
}

// --- time -------------------------------------------------------------------------------------

void Director::setAnimationInterval(double seconds) {
    if (!SUGAR_CHECK(seconds > 0, "the animation interval must be above 0")) return;
    interval_ = seconds;
}

void Director::stopAnimation() {
    animating_ = false;
}

void Director::startAnimation() {
    animating_ = true;
}

void Director::stepFrame(bool draw) {
    // While stopped nothing moves, not even a pending scene change or the main queue.
    if (!animating_) return;
    applyNextScene();
    // The sound a window's host held back starts on the frame after the first picture.
    if (drawnFrames_ > 0) AudioEngine::getInstance()->firstFrameShown();
    ++frames_;
    // Time advances by the set interval and not by a clock: 60 steps of 1/60 make one second
    // however long they take to run.
    elapsed_ += interval_;
    MainQueue::drain();
    float dt = static_cast<float>(interval_);
    context_.scheduler().update(dt);
    context_.actions().update(dt);
    if (draw && backend_ && backend_->wantsPicture()) {
        const bool moved = redraw_ || Node::drawRevision() != drawnRevision_;
        // Ambient changes alone are drawn at most once every ambientStep_ frames. With a step of 3
        // and the last picture at frame 10, frame 12 is skipped (2 < 3) and frame 13 is drawn. An
        // ordinary change is drawn at once and brings the ambient ones with it.
        const bool ambient = Node::ambientRevision() != drawnAmbient_ &&
                             frames_ - drawnAt_ >= uint64_t(ambientStep_);
        if (moved || ambient) drawScene();
    }
    // Drained last, so objects autoreleased during the updates live until the frame has been
    // drawn.
    AutoreleasePool::current().drain();
}

void Director::setNeedsRedraw() {
    redraw_ = true;
}

void Director::setAmbientFrameStep(int frames) {
    if (!SUGAR_CHECK(frames >= 1, "the ambient frame step must be at least 1")) return;
    ambientStep_ = frames;
}

void Director::stepFrames(int n) {
    for (int i = 0; i < n; ++i) stepFrame();
}

// --- view -------------------------------------------------------------------------------------

void Director::setDesignResolutionSize(float width, float height) {
    if (!SUGAR_CHECK(width > 0 && height > 0, "the design size must be positive")) return;
    design_ = Size(width, height);
    place();
}

void Director::setFrameSize(float widthPixels, float heightPixels) {
    if (!SUGAR_CHECK(widthPixels > 0 && heightPixels > 0, "the frame size must be positive"))
        return;
    frame_ = Size(widthPixels, heightPixels);
    place();
}

void Director::setViewHeightLimits(const ViewHeightLimits& limits) {
    limits_ = limits;
    place();
}

void Director::place() {
    // The one place where the placement is computed. The scene context gets a copy of the visible
    // size, so a setter that skipped this would leave the two apart.
    placement_ = placeView(frame_, design_.width, limits_);
    context_.view().visible = placement_.visible;
    redraw_ = true;
}

void Director::setBackdrop(const std::string& imageFile) {
    backdrop_ = imageFile;
    redraw_ = true;
}

Size Director::getVisibleSize() const {
    return placement_.visible;
}

void Director::setContentScaleFactor(float factor) {
    if (!SUGAR_CHECK(factor > 0, "the content scale factor must be positive")) return;
    context_.view().contentScale = factor;
}

Vec2 Director::convertToDesign(const Vec2& framePixel) const {
    const float s = placement_.scale;
    const Rect& area = placement_.area;
    // Frame pixels count down from the top, design units up from the bottom of the view. With
    // scale 2 and an area from x 0 whose lower edge is at 960, pixel (100, 160) becomes (50, 400).
    return Vec2((framePixel.x - area.minX()) / s, (area.maxY() - framePixel.y) / s);
}

AffineTransform Director::designToFrameTransform() const {
    const float s = placement_.scale;
    // The inverse of convertToDesign(): with the same numbers, (50, 400) goes to 2 * 50 + 0 = 100
    // and -2 * 400 + 960 = 160. The two must change together, or touches miss what is drawn.
    return {s, 0, 0, -s, placement_.area.minX(), placement_.area.maxY()};
}

// --- backend ----------------------------------------------------------------------------------

void Director::setBackend(std::unique_ptr<Backend> backend) {
    backend_ = std::move(backend);
    if (!backend_) return;
    Size px = backend_->framePixelSize();
    // A backend that reports no size leaves the frame size as it was.
    if (px.width > 0 && px.height > 0) setFrameSize(px.width, px.height);
}

void Director::drawScene() {
    Renderer* r = backend_ ? backend_->renderer() : nullptr;
    if (!r) return;
    // With kept frames the renderer draws again only what changed since its last frame.
    if (redraw_) r->invalidateFrame();
    r->beginFrame({0, 0, 0, 255});
    drawView(*r);
    // Only the presenting depends on endFrame(); the counts and revisions below are recorded
    // either way, so the same change is not drawn again on the next step.
    if (r->endFrame()) backend_->present();
    ++drawnFrames_;
    drawnAt_ = frames_;
    // What the drawing itself set (a label laid out on first draw) is in this picture.
    drawnRevision_ = Node::drawRevision();
    drawnAmbient_ = Node::ambientRevision();
    redraw_ = false;
}

void Director::drawView(Renderer& r) {
    // Comes before setView(), because the backdrop sets a view of its own in frame pixels and the
    // scene needs the design view.
    if (placement_.letterboxed()) drawBackdrop(r);
    r.setView(designToFrameTransform());
    Scene* scene = context_.runningScene();
    if (!scene) return;
    // Nothing of the scene spills beside the view (the level map's other pages, say).
    const bool clip = placement_.letterboxed();
    // The rectangle is in design units, since the design view is already set.
    if (clip) r.pushClip(Rect(Vec2(), placement_.visible));
    scene->visit(r, AffineTransform::identity());
    if (clip) r.popClip();
}

void Director::drawBackdrop(Renderer& r) {
    if (backdrop_.empty()) return;
    Texture2D* picture = TextureCache::getInstance()->addImage(backdrop_);
    if (!picture || picture->getPixelsWide() <= 0 || picture->getPixelsHigh() <= 0) return;
    // Frame pixels straight; the picture covers the frame, centred, a little darker than the
    // view so the edge of the play area reads.
    r.setView(AffineTransform::identity());
    const float pw = float(picture->getPixelsWide()), ph = float(picture->getPixelsHigh());
    // The larger ratio covers the whole frame and lets the rest hang over. A 100 by 100 picture in
    // a 640 by 960 frame gets max(6.4, 9.6) = 9.6, so it is drawn 960 wide from x = -160 and
    // exactly fills the height.
    const float cover = std::max(frame_.width / pw, frame_.height / ph);
    const float w = pw * cover, h = ph * cover;
    const float x = (frame_.width - w) / 2, y = (frame_.height - h) / 2;
    const auto s = static_cast<uint8_t>(kBackdropShade);
    const Color4B shade{s, s, s, 255};
    // The view's y runs down here: the picture's top row at the smaller y.
    const Vertex q[4] = {{Vec2(x, y + h), shade, Vec2(0, 1)},
                         {Vec2(x + w, y + h), shade, Vec2(1, 1)},
                         {Vec2(x, y), shade, Vec2(0, 0)},
                         {Vec2(x + w, y), shade, Vec2(1, 0)}};
    r.drawQuad(picture, q);
}

// Draws into a texture of the frame's size instead of the window. It leaves redraw_ and the drawn
// revisions alone, so a picture taken between frames does not make stepFrame() skip a change.
bool Director::renderScene(Image& out) {
    Renderer* r = backend_ ? backend_->renderer() : nullptr;
    if (!r) {
        SUGAR_LOGE("Director: no backend to draw a picture with");
        return false;
    }
    RefPtr<Texture2D> target = Texture2D::createRenderTarget(int(frame_.width), int(frame_.height));
    if (!target) return false;
    r->pushTarget(target, AffineTransform::identity());
    r->clear({0, 0, 0, 255});
    drawView(*r);
    // Read before popTarget(), while the texture is still the target.
    bool ok = r->readPixels(out);
    r->popTarget();
    return ok;
}

bool Director::saveScreenshot(const std::string& path) {
    Image image;
    return renderScene(image) && image.savePng(path);
}

// Brings the director back to its starting values but keeps the backend and the quit handler. The
// scene leaves first, while the scheduler, actions and dispatchers still have its entries, and
// what it did not remove itself is cleared afterwards.
void Director::reset() {
    if (next_) next_->release();
    next_ = nullptr;
    if (Scene* scene = context_.runningScene()) {
        scene->onExit();
        scene->cleanup();
        scene->release();
        context_.setRunningScene(nullptr);
    }
    context_.scheduler().unscheduleAll();
    context_.actions().removeAllActions();
    context_.touches().removeAllDelegates();
    context_.keypad().removeAllDelegates();
    TextInputDispatcher& text = context_.textInput();
    text.detach(text.current());
    input_->clear();
    // Drained after the scene and the dispatchers have let go, so objects that only the pool still
    // held are freed here.
    AutoreleasePool::current().drain();
    interval_ = 1.0 / 60;
    animating_ = true;
    frames_ = 0;
    // With no picture counted, sound held back again waits for the next first picture.
    drawnFrames_ = 0;
    drawnAt_ = 0;
    ambientStep_ = 1;
    redraw_ = true;
    elapsed_ = 0;
    design_ = Size(320, 480);
    context_.view().contentScale = 2.0f;
    limits_ = ViewHeightLimits();
    backdrop_.clear();
    if (backend_) {
        Size px = backend_->framePixelSize();
        // The backend's real size wins; 640 by 960 stands in when there is no backend or it
        // reports no width.
        frame_ = px.width > 0 ? px : Size(640, 960);
    } else {
        frame_ = Size(640, 960);
    }
    // Has to follow the new frame size, design size and limits, since it computes from all three.
    place();
}

} // namespace sugar
