#include "engine/platform/AudioEngine.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudioBackend.h"

namespace sugar {

AudioEngine* AudioEngine::getInstance() {
    return Current<AudioEngine>::get();
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    track_.clear();
    looping_ = false;
    state_ = MusicState::Stopped;
}

AudioBackend* AudioEngine::backend() {
    if (!backend_) backend_ = std::make_unique<SdlMixerAudioBackend>();
    return backend_.get();
}

void AudioEngine::end() {
    setBackend(nullptr);
}

std::string AudioEngine::resolve(const std::string& name) const {
    // FileUtils logs the missing name once; a click played every tap should not flood the log.
    return FileUtils::getInstance()->fullPathForFilename(name);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path = resolve(name);
    if (path.empty()) return;
    if (!backend()->playMusic(name, path, loop)) return;
    track_ = name;
    looping_ = loop;
    state_ = MusicState::Playing;
}

void AudioEngine::pauseBackgroundMusic() {
    if (state_ != MusicState::Playing) return;
    backend()->pauseMusic();
    state_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (state_ != MusicState::Paused) return;
    backend()->resumeMusic();
    state_ = MusicState::Playing;
}

void AudioEngine::stopBackgroundMusic() {
    if (state_ == MusicState::Stopped) return;
    backend()->stopMusic();
    track_.clear();
    looping_ = false;
    state_ = MusicState::Stopped;
}

MusicState AudioEngine::musicState() {
    // A track that does not loop stops by itself at its end.
    if (state_ == MusicState::Playing && !backend()->isMusicPlaying()) state_ = MusicState::Stopped;
    return state_;
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return musicState() == MusicState::Playing;
}

int AudioEngine::playEffect(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty() || !backend()->playEffect(name, path)) return 0;
    return nextEffect_++;
}

void AudioEngine::preloadEffect(const std::string& name) {
    std::string path = resolve(name);
    if (!path.empty()) backend()->preloadEffect(name, path);
}

void AudioEngine::pauseAllEffects() {
    backend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    backend()->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    backend()->stopAllEffects();
}

} // namespace sugar
