#include "engine/platform/EngineContext.h"

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/backend/FontRegistry.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Current.h"
#include "engine/base/Random.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Localization.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

namespace sugar {
namespace {

EngineContext* gCurrent = nullptr;

// Makes the service current, keeping the owner's pointer.
template <class T>
void install(const std::unique_ptr<T>& service) {
    Current<T>::install(service.get());
}

} // namespace

EngineContext* EngineContext::current() {
    return gCurrent;
}

EngineContext::EngineContext()
    : previous_(gCurrent), random_(std::make_unique<RandomSource>()), scene_(new SceneContext()),
      files_(new FileUtils()), store_(std::make_unique<UserDefault>()), texts_(new Localization()),
      notifications_(new NotificationCenter()), audio_(new AudioEngine()), http_(new HttpClient()),
      fonts_(new FontRegistry()), textures_(std::make_unique<TextureCache>()),
      bitmapFonts_(std::make_unique<BitmapFontCache>()),
      frames_(std::make_unique<SpriteFrameCache>()),
      animations_(std::make_unique<AnimationCache>()) {
    // The director binds the scene context that is current when it is made.
    install(scene_);
    director_.reset(new Director());
    installAll();
}

void EngineContext::installAll() {
    install(random_);
    install(scene_);
    install(files_);
    install(store_);
    install(texts_);
    install(notifications_);
    install(audio_);
    install(http_);
    install(fonts_);
    install(textures_);
    install(bitmapFonts_);
    install(frames_);
    install(animations_);
    install(director_);
    gCurrent = this;
}

// Puts back the service of `back` (the fallback when null) and then lets this one go, so that
// nothing reaches it while it is being destroyed.
template <class T>
void EngineContext::drop(std::unique_ptr<T> EngineContext::*member, EngineContext* back) {
    Current<T>::install(back ? (back->*member).get() : nullptr);
    (this->*member).reset();
}

EngineContext::~EngineContext() {
    // The newest context goes first as a rule; one that goes while a newer one is current is
    // taken out of the chain, torn down as the current one and the newer one put back.
    EngineContext* back = unlinkContext(gCurrent, this, &EngineContext::previous_);
    if (gCurrent != this) installAll();
    // The scene leaves and is cleaned up, every schedule, action and input registration goes.
    director_->reset();
    // Cancelled replies let go of their requests and the screens waiting on them.
    drop(&EngineContext::http_, back);
    AutoreleasePool::current().drain();
    // Textures free their renderer copies, so they go while the backend is still there.
    drop(&EngineContext::animations_, back);
    drop(&EngineContext::frames_, back);
    drop(&EngineContext::bitmapFonts_, back);
    drop(&EngineContext::textures_, back);
    drop(&EngineContext::fonts_, back);
    audio_->end();
    drop(&EngineContext::audio_, back);
    drop(&EngineContext::store_, back);
    drop(&EngineContext::notifications_, back);
    drop(&EngineContext::texts_, back);
    AutoreleasePool::current().drain();
    drop(&EngineContext::director_, back);
    drop(&EngineContext::scene_, back);
    drop(&EngineContext::files_, back);
    drop(&EngineContext::random_, back);
    gCurrent = back;
}

} // namespace sugar
