// The audio backend of the game: SDL2_mixer (WAV and MP3), the library and the device opened
// on first use.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <unordered_map>

struct _Mix_Music;
struct Mix_Chunk;

namespace sugar {

struct SdlMixer;

class SdlMixerAudioBackend : public AudioBackend {
public:
    SdlMixerAudioBackend() = default;
    // Frees every sound and closes the device.
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    bool playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override;

    bool playEffect(const std::string& name, const std::string& fullPath) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& name, const std::string& fullPath) override;

    // Whether the audio device is open (opening it once if it was not tried yet).
    bool open();

private:
    Mix_Chunk* chunkFor(const std::string& fullPath);
    void freeMusic();

    enum class Device { Untried, Open, Failed } device_ = Device::Untried;
    const SdlMixer* mix_ = nullptr; // set when the device is tried
    _Mix_Music* music_ = nullptr;
    std::unordered_map<std::string, Mix_Chunk*> chunks_; // failed loads are kept as null
};

} // namespace sugar
