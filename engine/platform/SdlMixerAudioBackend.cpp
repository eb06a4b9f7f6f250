/*
 * Plays one music track and up to kChannels effects at a time through the function table mix_. The
 * first play or preload calls open(), which moves device_ from Untried to Open or Failed for good;
 * after a failure every play request returns false. Decoded effects stay in chunks_ by path until
 * destruction. music_ is non-null only while the device is open, so the music methods test just
 * that pointer before using mix_.
 */
#include "engine/platform/SdlMixerAudioBackend.h"

#include "engine/base/Log.h"

#include "engine/platform/SdlMixerLibrary.h"

#include <SDL.h>

namespace sugar {
namespace {
constexpr int kChannels = 16;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // A failed open() has already undone its own steps, so there is nothing to release.
    if (device_ != Device::Open) return;
    // Channels stop before their chunks are freed, and all sounds are freed before the device
    // closes.
    mix_->HaltChannel(-1);
    freeMusic();
    for (auto& [path, chunk] : chunks_)
        if (chunk) mix_->FreeChunk(chunk);
    chunks_.clear();
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::open() {
    if (device_ != Device::Untried) return device_ == Device::Open;
    // Set in advance so that every early return below leaves the device marked as failed and it is
    // not tried again.
    device_ = Device::Failed;
    std::string why;
    mix_ = sdlMixer(why);
    if (!mix_) {
        SUGAR_LOGE("audio: no SDL mixer (%s); the game stays silent", why.c_str());
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SUGAR_LOGE("audio: cannot start SDL audio (%s); the game stays silent", SDL_GetError());
        return false;
    }
    mix_->Init(MIX_INIT_MP3);
    // 44100 Hz stereo with buffers of 1024 sample frames, about 23 ms each.
    if (mix_->OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SUGAR_LOGE("audio: cannot open the audio device (%s); the game stays silent",
                   Mix_GetError());
        mix_->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    mix_->AllocateChannels(kChannels);
    device_ = Device::Open;
    return true;
}

// Does nothing without a track, so it can be called before the device was ever opened.
void SdlMixerAudioBackend::freeMusic() {
    if (!music_) return;
    mix_->HaltMusic();
    mix_->FreeMusic(music_);
    music_ = nullptr;
}

bool SdlMixerAudioBackend::playMusic(const std::string& name, const std::string& fullPath,
                                     bool loop) {
    if (!open()) return false;
    // The old track goes first, so a new one that fails to load leaves silence, not the previous
    // music.
    freeMusic();
    music_ = mix_->LoadMUS(fullPath.c_str());
    if (!music_) {
        SUGAR_LOGE("audio: cannot decode %s: %s", name.c_str(), Mix_GetError());
        return false;
    }
    // -1 repeats without end, 0 plays the track once.
    if (mix_->PlayMusic(music_, loop ? -1 : 0) != 0) {
        SUGAR_LOGE("audio: cannot play %s: %s", name.c_str(), Mix_GetError());
        freeMusic();
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::pauseMusic() {
    if (music_) mix_->PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (music_) mix_->ResumeMusic();
}

void SdlMixerAudioBackend::stopMusic() {
    freeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // The mixer still reports paused music as playing, so the pause is checked separately.
    return music_ && mix_->PlayingMusic() && !mix_->PausedMusic();
}

Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
    if (!open()) return nullptr;
    auto it = chunks_.find(fullPath);
    // A null found here is an earlier failed load: the file is neither decoded nor logged again.
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = mix_->LoadWAV(fullPath.c_str());
    if (!chunk) SUGAR_LOGE("audio: cannot decode %s: %s", fullPath.c_str(), Mix_GetError());
    chunks_.emplace(fullPath, chunk);
    return chunk;
}

bool SdlMixerAudioBackend::playEffect(const std::string&, const std::string& fullPath) {
    Mix_Chunk* chunk = chunkFor(fullPath);
    if (!chunk) return false;
    // With every channel busy the effect is skipped: a click lost in a burst is not missed.
    return mix_->PlayChannel(-1, chunk, 0) >= 0;
}

// Opens the device if needed and fills the cache, so the first playEffect does not have to decode.
void SdlMixerAudioBackend::preloadEffect(const std::string&, const std::string& fullPath) {
    chunkFor(fullPath);
}

void SdlMixerAudioBackend::pauseAllEffects() {
    // Does not call open(): without an open device no effect can be sounding. Channel -1 means all
    // channels.
    if (device_ == Device::Open) mix_->Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
    if (device_ == Device::Open) mix_->Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (device_ == Device::Open) mix_->HaltChannel(-1);
}

} // namespace sugar
