#include "engine/platform/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace sugar {
namespace {
constexpr int kChannels = 16;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (device_ != Device::Open) return;
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::open() {
    if (device_ != Device::Untried) return device_ == Device::Open;
    device_ = Device::Failed;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SUGAR_LOGE("audio: cannot start SDL audio (%s); the game stays silent", SDL_GetError());
        return false;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SUGAR_LOGE("audio: cannot open the audio device (%s); the game stays silent",
                   Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    device_ = Device::Open;
    return true;
}

void SdlMixerAudioBackend::freeMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_);
    music_ = nullptr;
}

bool SdlMixerAudioBackend::playMusic(const std::string& name, const std::string& fullPath,
                                     bool loop) {
    if (!open()) return false;
    freeMusic();
    music_ = Mix_LoadMUS(fullPath.c_str());
    if (!music_) {
        SUGAR_LOGE("audio: cannot decode %s: %s", name.c_str(), Mix_GetError());
        return false;
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        SUGAR_LOGE("audio: cannot play %s: %s", name.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (music_) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (music_) Mix_ResumeMusic();
}

void SdlMixerAudioBackend::stopMusic() {
    freeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    if (!open()) return nullptr;
    auto it = chunks_.find(fullPath);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
    if (!chunk) SUGAR_LOGE("audio: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
    chunks_.emplace(fullPath, chunk);
    return chunk;
}

bool SdlMixerAudioBackend::playEffect(const std::string&, const std::string& fullPath) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return false;
    // With every channel busy the effect is skipped: a click lost in a burst is not missed.
    return Mix_PlayChannel(-1, chunk, 0) >= 0;
}

void SdlMixerAudioBackend::preloadEffect(const std::string&, const std::string& fullPath) {
    chunkFor(fullPath);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    if (device_ == Device::Open) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (device_ == Device::Open) Mix_Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (device_ == Device::Open) Mix_HaltChannel(-1);
}

} // namespace sugar
