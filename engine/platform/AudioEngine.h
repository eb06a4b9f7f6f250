// The game's sound: one background track at a time and any number of short effects.
//
// Names are content names, resolved through FileUtils; a name that resolves to nothing is
// logged and plays nothing. Where the sounds come after the game has started (the web page
// fetches them after its first frame), the host says so (setSoundsArriving): until they are
// there a missing sound is skipped without a word, and the track asked for meanwhile starts when
// they arrive. The sound itself comes from an `AudioBackend`: SDL2_mixer (WAV, MP3) by default,
// the recorder in headless runs (what `dump` shows) and tests. Main thread only.
#pragma once

#include "engine/platform/AudioBackend.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class AudioEngine {
public:
    // The current engine context's (engine/platform/EngineContext.h); end() closes the device.
    static AudioEngine* getInstance();

    // Puts a backend in place (the previous one is closed, the music state forgotten).
    void setBackend(std::unique_ptr<AudioBackend> backend);
    // The backend in use, made (the SDL mixer) on first use.
    AudioBackend* backend();
    // Closes the backend; the next call makes a fresh SDL mixer backend.
    void end();

    // Holds the sound back until the first frame has been shown (a window's host: opening the
    // mixer and the sound device, and starting the track, then wait until the player sees the
    // game). Meanwhile the music's state is kept and effects are queued; firstFrameShown()
    // plays them. The director calls it on each frame after its first picture; it does nothing
    // unheld.
    void holdUntilFirstFrame();
    void firstFrameShown();
    bool isHeld() const { return held_; }

    // Starts a track in place of the current one (the same name starts again from the top).
    void playBackgroundMusic(const std::string& name, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    // Whether the track is sounding now (or, while the sounds arrive, will when they are here).
    bool isBackgroundMusicPlaying();
    MusicState musicState();
    // The track last started and not stopped ("" when none).
    const std::string& currentMusic() const { return track_; }
    bool isMusicLooping() const { return looping_; }

    // Plays an effect; answers its number (1, 2, ...) or 0 when nothing plays.
    int playEffect(const std::string& name);
    // Decodes an effect ahead of its first use.
    void preloadEffect(const std::string& name);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    // True while the sound files are still on their way: an effect not there yet is skipped
    // quietly, a track not there yet is remembered in its state (played, paused, stopped) and
    // started when the host says (false) that the files have come; from then on a missing file
    // is an error again.
    void setSoundsArriving(bool arriving);
    bool soundsArriving() const { return arriving_; }

private:
    friend class Current<AudioEngine>;
    friend class EngineContext;
    AudioEngine() = default;
    std::string resolve(const std::string& name) const;
    // Whether the backend has the track (neither held back nor waiting for its file).
    bool trackOnBackend() const;

    std::unique_ptr<AudioBackend> backend_;
    bool held_ = false;
    std::string heldTrackPath_;                                    // the track's file, while held
    std::vector<std::pair<std::string, std::string>> heldEffects_; // name, file
    std::vector<std::pair<std::string, std::string>> heldPreloads_;
    std::string track_;
    bool looping_ = false;
    MusicState state_ = MusicState::Stopped;
    int nextEffect_ = 1;
    bool arriving_ = false;
    // The track of track_ was asked for before its file came: the backend has not got it.
    bool waiting_ = false;
};

} // namespace sugar
