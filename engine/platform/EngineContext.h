// Everything the running engine holds: the director (with its scene context: scheduler, actions,
// input dispatch), the files, the settings store, audio, HTTP, texts, notifications, the random
// source, the caches of textures, sprite frames, animations, bitmap fonts and fonts, and the
// wall clock and device language a test or a scripted run puts in place.
//
// The host makes one (the desktop program, the JNI library, each test) and keeps it for as long
// as the engine runs; making it installs it as the current one, which every getInstance()
// forwards to, and destroying it puts back the one that was current before. With none made,
// getInstance() reaches a fallback that lives as long as the process (engine/base/Current.h).
//
// Going, it takes the running scene off, drops every schedule and action, cancels HTTP, empties
// the caches while the renderer is still there, and only then lets the backend go.
#pragma once

#include <memory>

namespace sugar {

class AnimationCache;
class AudioEngine;
struct BitmapFontCache;
class Director;
class FileUtils;
class FontRegistry;
class HttpClient;
class Localization;
class NotificationCenter;
class RandomSource;
class SceneContext;
class SpriteFrameCache;
class TextureCache;
class UserDefault;
struct LanguageSetting;
struct WallClockSetting;

class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The installed context, or null.
    static EngineContext* current();

private:
    void installAll();

    EngineContext* previous_;
    std::unique_ptr<WallClockSetting> clock_;
    std::unique_ptr<LanguageSetting> language_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<SceneContext> scene_;
    std::unique_ptr<FileUtils> files_;
    std::unique_ptr<UserDefault> store_;
    std::unique_ptr<Localization> texts_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::unique_ptr<AudioEngine> audio_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<FontRegistry> fonts_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<BitmapFontCache> bitmapFonts_;
    std::unique_ptr<SpriteFrameCache> frames_;
    std::unique_ptr<AnimationCache> animations_;
    std::unique_ptr<Director> director_;
};

} // namespace sugar
