// An audio backend that makes no sound and remembers what it was asked to play, for headless
// runs and tests.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <vector>

namespace sugar {

class RecordingAudioBackend : public AudioBackend {
public:
    bool playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() const override { return state_ == MusicState::Playing; }

    bool playEffect(const std::string& name, const std::string& fullPath) override;
    void pauseAllEffects() override { effectsPaused_ = true; }
    void resumeAllEffects() override { effectsPaused_ = false; }
    void stopAllEffects() override { effectsPaused_ = false; }

    // The track last started ("" before any), whether it loops, and its state.
    const std::string& musicTrack() const { return track_; }
    bool musicLooping() const { return looping_; }
    MusicState musicState() const { return state_; }
    // How many tracks were started so far.
    int musicStarts() const { return musicStarts_; }
    bool effectsPaused() const { return effectsPaused_; }
    // The names of the effects played since the last call, in order; clears the list.
    std::vector<std::string> takeEffectsPlayed();

private:
    std::string track_;
    bool looping_ = false;
    MusicState state_ = MusicState::Stopped;
    int musicStarts_ = 0;
    bool effectsPaused_ = false;
    std::vector<std::string> effects_;
};

} // namespace sugar
