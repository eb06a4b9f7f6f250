#include "engine/platform/EngineContext.h"

#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/backend/FontRegistry.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Current.h"
#include "engine/base/Random.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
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

} // namespace

EngineContext* EngineContext::current() {
    return gCurrent;
}

EngineContext::EngineContext()
    : previous_(gCurrent), clock_(std::make_unique<WallClockSetting>()),
      language_(std::make_unique<LanguageSetting>()), random_(std::make_unique<RandomSource>()),
      scene_(new SceneContext()), files_(new FileUtils()), store_(std::make_unique<UserDefault>()),
      texts_(new Localization()), notifications_(new NotificationCenter()),
      audio_(new AudioEngine()), http_(new HttpClient()), fonts_(new FontRegistry()),
      textures_(std::make_unique<TextureCache>()),
      bitmapFonts_(std::make_unique<BitmapFontCache>()),
      frames_(std::make_unique<SpriteFrameCache>()),
      animations_(std::make_unique<AnimationCache>()) {
    // The director binds the scene context that is current when it is made.
    installService(scene_);
    director_.reset(new Director());
    installAll();
}

void EngineContext::installAll() {
    installService(clock_);
    installService(language_);
    installService(random_);
    installService(scene_);
    installService(files_);
    installService(store_);
    installService(texts_);
    installService(notifications_);
    installService(audio_);
    installService(http_);
    installService(fonts_);
    installService(textures_);
    installService(bitmapFonts_);
    installService(frames_);
    installService(animations_);
    installService(director_);
    gCurrent = this;
}

EngineContext::~EngineContext() {
    // The newest context goes first as a rule; one that goes while a newer one is current is
    // taken out of the chain, torn down as the current one and the newer one put back.
    EngineContext* back = unlinkContext(gCurrent, this, &EngineContext::previous_);
    if (gCurrent != this) installAll();
    // The scene leaves and is cleaned up, every schedule, action and input registration goes.
    director_->reset();
    // Cancelled replies let go of their requests and the screens waiting on them.
    dropService(&EngineContext::http_, this, back);
    AutoreleasePool::current().drain();
    // Textures free their renderer copies, so they go while the backend is still there.
    dropService(&EngineContext::animations_, this, back);
    dropService(&EngineContext::frames_, this, back);
    dropService(&EngineContext::bitmapFonts_, this, back);
    dropService(&EngineContext::textures_, this, back);
    dropService(&EngineContext::fonts_, this, back);
    audio_->end();
    dropService(&EngineContext::audio_, this, back);
    dropService(&EngineContext::store_, this, back);
    dropService(&EngineContext::notifications_, this, back);
    dropService(&EngineContext::texts_, this, back);
    AutoreleasePool::current().drain();
    dropService(&EngineContext::director_, this, back);
    dropService(&EngineContext::scene_, this, back);
    dropService(&EngineContext::files_, this, back);
    dropService(&EngineContext::random_, this, back);
    dropService(&EngineContext::language_, this, back);
    dropService(&EngineContext::clock_, this, back);
    gCurrent = back;
}

} // namespace sugar
