/*
 * Stores each request in plain members and reports every start as a success. Pausing acts only on
 * playing music and resuming only on paused music, so resuming after a stop changes nothing.
 */
#include "engine/platform/RecordingAudioBackend.h"

namespace sugar {

bool RecordingAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
    track_ = name;
    looping_ = loop;
    state_ = MusicState::Playing;
    ++musicStarts_;
    return true;
}

void RecordingAudioBackend::pauseMusic() {
    if (state_ == MusicState::Playing) state_ = MusicState::Paused;
}

void RecordingAudioBackend::resumeMusic() {
    if (state_ == MusicState::Paused) state_ = MusicState::Playing;
}

// Track name, loop flag and start count stay readable after a stop.
void RecordingAudioBackend::stopMusic() {
    state_ = MusicState::Stopped;
}

bool RecordingAudioBackend::playEffect(const std::string& name, const std::string&) {
    effects_.push_back(name);
    return true;
}

std::vector<std::string> RecordingAudioBackend::takeEffectsPlayed() {
    std::vector<std::string> out;
    // The swap hands over the names and leaves effects_ empty for the next call.
    out.swap(effects_);
    return out;
}

} // namespace sugar
