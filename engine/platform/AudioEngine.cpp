/*
 * Keeps the state of the music apart from the backend that sounds it, so that a track can be
 * played, paused or stopped before the backend has it. Two conditions keep a track from the
 * backend: the hold before the first frame, ended by firstFrameShown(), and a file that has not
 * arrived, ended by setSoundsArriving(false). While either lasts, the music calls change only the
 * state here, and the end of the condition starts the track from that state.
 */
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
    // A new backend also drops the hold, so holdUntilFirstFrame() has to come after this call. The
    // effect numbers go on counting, and whether sounds are still arriving is kept.
    held_ = false;
    heldTrackPath_.clear();
    heldEffects_.clear();
    heldPreloads_.clear();
    track_.clear();
    looping_ = false;
    state_ = MusicState::Stopped;
    waiting_ = false;
}

AudioBackend* AudioEngine::backend() {
    if (!backend_) backend_ = std::make_unique<SdlMixerAudioBackend>();
    return backend_.get();
}

void AudioEngine::end() {
    setBackend(nullptr);
}

void AudioEngine::holdUntilFirstFrame() {
    held_ = true;
}

void AudioEngine::firstFrameShown() {
    if (!held_) return;
    // Cleared first, so that from here on calls go straight to the backend.
    held_ = false;
    for (const auto& [name, path] : heldPreloads_) backend()->preloadEffect(name, path);
    heldPreloads_.clear();
    // A track still waiting for its file has no path to play yet; setSoundsArriving(false) starts
    // that one later.
    if (state_ != MusicState::Stopped && !waiting_) {
        const MusicState wanted = state_;
        if (!backend()->playMusic(track_, heldTrackPath_, looping_)) {
            track_.clear();
            looping_ = false;
            state_ = MusicState::Stopped;
        } else if (wanted == MusicState::Paused) {
            // The backend has never had this track, so a paused one is started and then paused at
            // once; a later resume then has something to resume.
            backend()->pauseMusic();
        }
    }
    heldTrackPath_.clear();
    for (const auto& [name, path] : heldEffects_) backend()->playEffect(name, path);
    heldEffects_.clear();
}

std::string AudioEngine::resolve(const std::string& name) const {
    FileUtils* files = FileUtils::getInstance();
    // Not there yet is not an error while the sounds are on their way.
    if (arriving_ && !files->isFileExist(name)) return "";
    // FileUtils logs the missing name once; a click played every tap should not flood the log.
    return files->fullPathForFilename(name);
}

void AudioEngine::playBackgroundMusic(const std::string& name, bool loop) {
    std::string path = resolve(name);
    if (path.empty()) {
        // Once the sounds are there, a missing name changes nothing: the track that plays goes on.
        if (!arriving_) return;
        // The new screen's track takes the place of the old one, to start when it comes.
        if (state_ != MusicState::Stopped && !held_ && !waiting_) backend()->stopMusic();
        heldTrackPath_.clear();
        waiting_ = true;
    } else if (held_) {
        // Only the latest request is kept: a second track asked for during the hold replaces the
        // first, which is never heard.
        heldTrackPath_ = path;
        waiting_ = false;
    } else if (backend()->playMusic(name, path, loop)) {
        waiting_ = false;
    } else {
        return;
    }
    track_ = name;
    looping_ = loop;
    state_ = MusicState::Playing;
}

bool AudioEngine::trackOnBackend() const {
    return !held_ && !waiting_;
}

void AudioEngine::pauseBackgroundMusic() {
    if (state_ != MusicState::Playing) return;
    if (trackOnBackend()) backend()->pauseMusic();
    state_ = MusicState::Paused;
}

void AudioEngine::resumeBackgroundMusic() {
    if (state_ != MusicState::Paused) return;
    if (trackOnBackend()) backend()->resumeMusic();
    state_ = MusicState::Playing;
}

void AudioEngine::stopBackgroundMusic() {
    if (state_ == MusicState::Stopped) return;
    if (trackOnBackend()) backend()->stopMusic();
    track_.clear();
    looping_ = false;
    state_ = MusicState::Stopped;
    waiting_ = false;
}

// Asks the backend as well as the state, because nothing reports the end of a track. A held or
// waiting track is not checked: the backend does not have it and would make it look ended.
MusicState AudioEngine::musicState() {
    // A track that does not loop stops by itself at its end.
    if (state_ == MusicState::Playing && trackOnBackend() && !backend()->isMusicPlaying())
        state_ = MusicState::Stopped;
    return state_;
}

void AudioEngine::setSoundsArriving(bool arriving) {
    arriving_ = arriving;
    if (arriving || !waiting_) return;
    // Copied first, because stopBackgroundMusic() clears the name, the loop flag and the waiting
    // mark. With arriving_ already false, the second request resolves the name as an ordinary one;
    // if it fails, the state stays Stopped and the pause below does nothing.
    const std::string name = track_;
    const bool loop = looping_, paused = state_ == MusicState::Paused;
    stopBackgroundMusic();
    playBackgroundMusic(name, loop);
    if (paused) pauseBackgroundMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() {
    return musicState() == MusicState::Playing;
}

int AudioEngine::playEffect(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) return 0;
    if (held_)
        heldEffects_.emplace_back(name, path);
    else if (!backend()->playEffect(name, path))
        return 0;
    // A queued effect gets its number now, before the backend has seen it; one the backend refuses
    // at once uses up no number.
    return nextEffect_++;
}

void AudioEngine::preloadEffect(const std::string& name) {
    std::string path = resolve(name);
    if (path.empty()) return;
    if (held_)
        heldPreloads_.emplace_back(name, path);
    else
        backend()->preloadEffect(name, path);
}

void AudioEngine::pauseAllEffects() {
    heldEffects_.clear(); // a click of before the first frame is not kept for after a pause
    if (!held_) backend()->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    if (!held_) backend()->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    heldEffects_.clear();
    if (!held_) backend()->stopAllEffects();
}

} // namespace sugar
