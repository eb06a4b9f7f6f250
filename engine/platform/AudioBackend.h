// What the audio engine needs from whatever makes the sound: the SDL mixer in the game, a
// recorder in headless runs and tests.
#pragma once

#include <string>

namespace sugar {

// The state of the background track.
enum class MusicState { Stopped, Playing, Paused };

// Names "stopped", "playing", "paused" (for dumps and logs).
inline const char* musicStateName(MusicState s) {
    return s == MusicState::Playing ? "playing" : s == MusicState::Paused ? "paused" : "stopped";
}

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Every call gets the name the game used and the file it resolved to (never empty).

    // Starts a track in place of the current one. False when it cannot be played.
    virtual bool playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // Whether the track is sounding (false once a track that does not loop has ended).
    virtual bool isMusicPlaying() const = 0;

    // Starts a sound effect over whatever plays. False when it cannot be played.
    virtual bool playEffect(const std::string& name, const std::string& fullPath) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // Decodes an effect ahead of its first use; optional.
    virtual void preloadEffect(const std::string& /*name*/, const std::string& /*fullPath*/) {}
};

} // namespace sugar
