#include "engine/backend/sdl/SdlBackend.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/input/InputRouter.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/platform/ViewPlacement.h"
#include "engine/scene/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace sugar {
namespace {

// The keys the game hears, by the SDL key that makes them.
std::optional<Key> desktopKey(SDL_Keycode sym) {
    static const std::map<SDL_Keycode, Key> keys = {
        {SDLK_ESCAPE, Key::Escape},     {SDLK_RETURN, Key::Enter},
        {SDLK_KP_ENTER, Key::Enter},    {SDLK_SPACE, Key::Space},
        {SDLK_TAB, Key::Tab},           {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},       {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},         {SDLK_PAGEUP, Key::PageUp},
        {SDLK_PAGEDOWN, Key::PageDown}, {SDLK_h, Key::H},
    };
    auto it = keys.find(sym);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

} // namespace

SdlBackend::SdlBackend(std::string title) : title_(std::move(title)) {}

SdlBackend::~SdlBackend() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

bool SdlBackend::init(int widthPixels, int heightPixels) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SUGAR_LOGE("SDL backend: SDL video does not start: %s", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The usable part of the first display: without panels and docks.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 && SDL_GetDisplayBounds(0, &usable) != 0)
        usable = {0, 0, 0, 0};
    if (widthPixels <= 0 || heightPixels <= 0) {
        const Size design = Director::getInstance()->getDesignResolutionSize();
        const Size fit = fitWindow(Size(float(usable.w), float(usable.h)), design);
        widthPixels = int(fit.width);
        heightPixels = int(fit.height);
    }
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (usable.w > 0 && usable.h > 0) {
        x = usable.x + std::max(0, (usable.w - widthPixels) / 2);
        y = usable.y + std::max(0, (usable.h - heightPixels) / 2);
    }
    // Made once with the flags its renderer needs: an OpenGL renderer on a window made without
    // them has SDL make the window again, and the player sees it open twice.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_OPENGL;
    window_ = SDL_CreateWindow(title_.c_str(), x, y, widthPixels, heightPixels, flags);
    if (!window_) {
        SUGAR_LOGW("SDL backend: no OpenGL window (%s); trying a plain one", SDL_GetError());
        window_ = SDL_CreateWindow(title_.c_str(), x, y, widthPixels, heightPixels,
                                   flags & ~Uint32(SDL_WINDOW_OPENGL));
    }
    if (!window_) {
        SUGAR_LOGE("SDL backend: no window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    setWindowIcon();
    if (!createRenderer()) return false;
    SDL_StopTextInput(); // on only while a text field holds the keyboard
    nextFrame_ = SDL_GetPerformanceCounter();
    return true;
}

void SdlBackend::setWindowIcon() {
    if (iconFile_.empty()) return;
    SDL_Surface* icon = IMG_Load(iconFile_.c_str());
    if (!icon) {
        SUGAR_LOGW("SDL backend: no window icon from %s: %s", iconFile_.c_str(), IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

bool SdlBackend::createRenderer() {
    // Vsync paces the frames that are drawn where the driver gives it; the frames that are not
    // drawn (a still screen) are paced by sleeping to their deadline.
    sdlRenderer_ =
        SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer_) {
        SUGAR_LOGW("SDL backend: no OpenGL renderer (%s); drawing in software", SDL_GetError());
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!sdlRenderer_) {
        SUGAR_LOGE("SDL backend: no renderer: %s", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<Renderer>(sdlRenderer_);
    renderer_->setScreenKeepsPixels(screenKeepsPixels_);
    renderer_->setKeptFrames(keptFrames_);
    return true;
}

void SdlBackend::setKeptFrames(bool on) {
    keptFrames_ = on;
    if (renderer_) renderer_->setKeptFrames(on);
}

void SdlBackend::setScreenKeepsPixels(bool on) {
    screenKeepsPixels_ = on;
    if (renderer_) renderer_->setScreenKeepsPixels(on);
}

void SdlBackend::recreateRenderer() {
    // The device took every texture with it; the new renderer's generation tells each
    // texture to make its copy again.
    SUGAR_LOGW("SDL backend: the graphics device was lost; making the renderer again");
    renderer_.reset();
    SDL_DestroyRenderer(sdlRenderer_);
    sdlRenderer_ = nullptr;
    if (!createRenderer()) {
        quit_ = true;
        return;
    }
    followWindowSize();
    if (onSurfaceRecreated_)
        onSurfaceRecreated_();
    else
        TextureCache::getInstance()->reloadAllTextures();
}

void SdlBackend::enterBackground() {
    if (mouseDown_ || !fingers_.empty()) {
        mouseDown_ = false;
        fingers_.clear();
        Director::getInstance()->getInputRouter()->cancelAllTouches();
    }
    Application::notifyEnterBackground();
}

Size SdlBackend::framePixelSize() const {
    int w = 0, h = 0;
    if (sdlRenderer_) SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    return Size(float(w), float(h));
}

Vec2 SdlBackend::toDesign(int windowX, int windowY) const {
    // Window coordinates may differ from pixels on high-density screens.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    Size px = framePixelSize();
    Vec2 pixel(windowX * px.width / float(ww > 0 ? ww : 1),
               windowY * px.height / float(wh > 0 ? wh : 1));
    return Director::getInstance()->convertToDesign(pixel);
}

Vec2 SdlBackend::fingerToDesign(float x, float y) const {
    // Finger positions come as fractions of the window.
    Size px = framePixelSize();
    return Director::getInstance()->convertToDesign(Vec2(x * px.width, y * px.height));
}

int SdlBackend::fingerId(int64_t sdlFinger) {
    // Touch 0 is the mouse; fingers take the small ids after it, in the order they came down.
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    std::set<int> used;
    for (const auto& [finger, id] : fingers_) used.insert(id);
    int id = 1;
    while (used.count(id)) ++id;
    fingers_[sdlFinger] = id;
    return id;
}

void SdlBackend::followWindowSize() {
    Size px = framePixelSize();
    if (px.width > 0 && px.height > 0) Director::getInstance()->setFrameSize(px.width, px.height);
}

void SdlBackend::syncTextInput() {
    bool want = Director::getInstance()->getTextInputDispatcher()->hasReceiver();
    if (want == textInputOn_) return;
    textInputOn_ = want;
    if (want)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlBackend::pollEvents() {
    syncTextInput();
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
    syncTextInput();
}

void SdlBackend::handle(const SDL_Event& e) {
    InputRouter* input = Director::getInstance()->getInputRouter();
    switch (e.type) {
    case SDL_QUIT:
        quit_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID) break; // a finger, handled as a finger
        if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            mouseDown_ = true;
            input->touchDown(0, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (mouseDown_)
            input->touchMove(0, toDesign(e.motion.x, e.motion.y));
        else
            input->hover(toDesign(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            input->touchUp(0, toDesign(e.button.x, e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
        input->touchDown(fingerId(e.tfinger.fingerId), fingerToDesign(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERMOTION:
        input->touchMove(fingerId(e.tfinger.fingerId), fingerToDesign(e.tfinger.x, e.tfinger.y));
        break;
    case SDL_FINGERUP:
        input->touchUp(fingerId(e.tfinger.fingerId), fingerToDesign(e.tfinger.x, e.tfinger.y));
        fingers_.erase(e.tfinger.fingerId);
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode sym = e.key.keysym.sym;
        const bool typing = Director::getInstance()->getTextInputDispatcher()->hasReceiver();
        if (sym == SDLK_AC_BACK)
            input->backKey();
        else if (sym == SDLK_BACKSPACE)
            input->backspaceKey();
        else if ((sym == SDLK_SPACE || sym == SDLK_h) && typing)
            break; // it comes as text
        else if (auto key = desktopKey(sym))
            input->key(*key, (e.key.keysym.mod & KMOD_SHIFT) != 0);
        break;
    }
    case SDL_MOUSEWHEEL:
        // The wheel turns pages: up is back, down is on.
        if (e.wheel.y != 0) input->key(e.wheel.y > 0 ? Key::PageUp : Key::PageDown);
        break;
    case SDL_TEXTINPUT:
        input->text(e.text.text);
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        Application::notifyEnterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        Application::notifyEnterForeground();
        break;
    case SDL_RENDER_DEVICE_RESET:
        recreateRenderer();
        break;
    case SDL_RENDER_TARGETS_RESET:
        // Render targets lost their pixels (some drivers do that on a resize): the kept frame
        // among them, so the next frame is drawn whole.
        Director::getInstance()->setNeedsRedraw();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (backgroundOnFocusLoss_) enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            hidden_ = false;
            Director::getInstance()->setNeedsRedraw();
            Application::notifyEnterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // The window's pixels may be gone (uncovered, or the first map).
            Director::getInstance()->setNeedsRedraw();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            input->hoverLeft();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (backgroundOnFocusLoss_) Application::notifyEnterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            followWindowSize();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

void SdlBackend::present() {
    SDL_RenderPresent(sdlRenderer_);
}

bool SdlBackend::wantsPicture() const {
    return !hidden_;
}

void SdlBackend::waitForNextFrame(double interval) {
    if (hidden_ || !Director::getInstance()->isAnimating()) {
        // Nothing moves and nothing is drawn: sleep until the window hears something (a
        // quarter of a second at most, so the host's posted calls still get their turn).
        SDL_WaitEventTimeout(nullptr, kIdleWaitMs);
        nextFrame_ = SDL_GetPerformanceCounter();
        return;
    }
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t step = static_cast<uint64_t>(interval * double(freq));
    nextFrame_ += step;
    const uint64_t now = SDL_GetPerformanceCounter();
    if (now >= nextFrame_) {
        // Late (a slow frame, vsync, a stopped loop): start counting afresh instead of racing.
        if (now - nextFrame_ > step) nextFrame_ = now;
        return;
    }
    // A sleep to the deadline, to the millisecond; waking a little early only starts the
    // frame early, since the deadlines add up from the start and never drift.
    const uint64_t waitMs = (nextFrame_ - now) * 1000 / freq;
    if (waitMs > 0) SDL_Delay(static_cast<uint32_t>(waitMs));
}

} // namespace sugar
