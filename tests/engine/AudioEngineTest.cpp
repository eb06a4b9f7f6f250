/*
 * Checks what the audio engine passes on to its backend: first with a recorder that only notes the
 * requests, then with SDL_mixer on a dummy device. The engine is one object for the whole process,
 * so the fixture gives it a fresh recorder before each test and ends it afterwards. Sound can wait
 * for two separate things, the first frame shown and the arrival of the files, and the tests cover
 * each alone and both together. Many checks compare the engine's own state with the recorder's,
 * because the two differ while a track waits.
 */
#include "engine/platform/AudioEngine.h"
#include "HeadlessTest.h"
#include "ServicesTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "engine/platform/SdlMixerAudioBackend.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

using sugar::AudioEngine;
using sugar::MusicState;
using sugar::RecordingAudioBackend;

namespace {

// A short mono 16-bit WAV of silence.
std::string silentWav(int samples) {
    // Writes a number with its lowest byte first, as WAV needs: 22050 is 0x5622 and becomes 22 56
    // 00 00.
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    // One channel of 16-bit samples takes two bytes a sample, so 22050 * 30 samples give 1323000
    // bytes, or 30 seconds.
    uint32_t data = static_cast<uint32_t>(samples) * 2;
    // The first size counts what follows it: 36 bytes of headers plus the data. The format block
    // says PCM, one channel, 22050 samples and so 44100 bytes a second, 2 bytes a sample, 16 bits.
    return "RIFF" + le(36 + data, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) +
           le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(data, 4) + std::string(data, '\0');
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch folder becomes the resource root first, so the relative names used in the
        // tests resolve to the files written below.
        dir.useAsResourceRoot();
        for (const char* name :
             {"sounds/menu.mp3", "sounds/game.mp3", "sounds/button_click.wav", "sounds/pop.wav"})
            dir.write(name, "not decoded by the recorder");
        auto backend = std::make_unique<RecordingAudioBackend>();
        // The plain pointer has to be taken before the move, which leaves backend empty.
        recorder = backend.get();
        audio->setBackend(std::move(backend));
    }
    void TearDown() override { audio->end(); }

    AudioEngine* audio = AudioEngine::getInstance();
    // Not owned: the engine holds the recorder, so this is good only while that backend is in
    // place.
    RecordingAudioBackend* recorder = nullptr;
    // Members are destroyed after TearDown, so the engine has ended before this folder object
    // goes.
    testsupport::ScratchDir dir;
};

TEST_F(AudioTest, OneTrackAtATimeWithPauseResumeAndStop) {
    audio->playBackgroundMusic("sounds/menu.mp3");
    EXPECT_EQ(audio->currentMusic(), "sounds/menu.mp3");
    EXPECT_TRUE(audio->isMusicLooping());
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->playBackgroundMusic("sounds/game.mp3", false); // replaces the menu track
    EXPECT_EQ(recorder->musicTrack(), "sounds/game.mp3");
    EXPECT_FALSE(recorder->musicLooping());
    EXPECT_EQ(recorder->musicStarts(), 2);

    using Call = void (*)(AudioEngine*);
    const Call pause = [](AudioEngine* a) { a->pauseBackgroundMusic(); };
    const Call resume = [](AudioEngine* a) { a->resumeBackgroundMusic(); };
    const Call stop = [](AudioEngine* a) { a->stopBackgroundMusic(); };
    // Each step starts from the state the one before left, so the order matters. Pausing or
    // resuming twice changes nothing, and after a stop neither call brings the track back.
    const std::pair<Call, MusicState> steps[] = {
        {pause, MusicState::Paused},   {pause, MusicState::Paused},
        {resume, MusicState::Playing}, {resume, MusicState::Playing},
        {stop, MusicState::Stopped},   {resume, MusicState::Stopped}, // nothing to resume
        {pause, MusicState::Stopped},
    };
    for (const auto& [call, expected] : steps) {
        call(audio);
        EXPECT_EQ(audio->musicState(), expected);
        EXPECT_EQ(recorder->musicState(), expected);
    }
    // Stopping also forgets the track's name.
    EXPECT_EQ(audio->currentMusic(), "");
}

TEST_F(AudioTest, EffectsAreRecordedInOrderAndTakenOnce) {
    // Numbers count on over the whole process, so earlier tests in it may have used some.
    const int first = audio->playEffect("sounds/button_click.wav");
    // A played effect gets a number above 0, as 0 is the answer for one that did not play.
    EXPECT_GT(first, 0);
    EXPECT_EQ(audio->playEffect("sounds/pop.wav"), first + 1);
    audio->pauseAllEffects();
    EXPECT_TRUE(recorder->effectsPaused());
    audio->resumeAllEffects();
    EXPECT_FALSE(recorder->effectsPaused());
    EXPECT_EQ(audio->playEffect("sounds/button_click.wav"), first + 2);
    EXPECT_EQ(recorder->takeEffectsPlayed(),
              (std::vector<std::string>{"sounds/button_click.wav", "sounds/pop.wav",
                                        "sounds/button_click.wav"}));
    // Taking the list empties it, so a later check sees only what was played since.
    EXPECT_TRUE(recorder->takeEffectsPlayed().empty());
}

// A window's host holds the sound back until its first frame: what the first screen starts
// (its track, a click, a preload) waits and then plays as it was asked for.
TEST_F(AudioTest, HeldSoundPlaysWhenTheFirstFrameIsShown) {
    // From here requests are kept in the engine. It already answers as if they played, while the
    // recorder sees none of them.
    audio->holdUntilFirstFrame();
    audio->preloadEffect("sounds/button_click.wav");
    audio->playBackgroundMusic("sounds/game.mp3");
    audio->playBackgroundMusic("sounds/menu.mp3", false); // the later one wins
    // A held effect gets its number at once, so the caller cannot tell that it waits.
    EXPECT_GT(audio->playEffect("sounds/pop.wav"), 0);
    EXPECT_EQ(audio->musicState(), MusicState::Playing);
    EXPECT_EQ(audio->currentMusic(), "sounds/menu.mp3");
    EXPECT_EQ(recorder->musicStarts(), 0) << "nothing reaches the device before the frame";
    EXPECT_TRUE(recorder->takeEffectsPlayed().empty());

    audio->firstFrameShown();
    EXPECT_FALSE(audio->isHeld());
    // Two tracks were asked for during the hold but only one starts: the later request replaced
    // the earlier one, together with its looping flag.
    EXPECT_EQ(recorder->musicStarts(), 1);
    EXPECT_EQ(recorder->musicTrack(), "sounds/menu.mp3");
    EXPECT_FALSE(recorder->musicLooping());
    EXPECT_EQ(recorder->musicState(), MusicState::Playing);
    EXPECT_EQ(recorder->takeEffectsPlayed(), std::vector<std::string>{"sounds/pop.wav"});
    audio->firstFrameShown(); // later frames change nothing
    EXPECT_EQ(recorder->musicStarts(), 1);

    // Gone to the background before its first frame: the track starts paused, the click is
    // dropped.
    audio->stopBackgroundMusic();
    // The hold can be set again after it was let go, and it then catches new requests as before.
    audio->holdUntilFirstFrame();
    audio->playBackgroundMusic("sounds/game.mp3");
    audio->playEffect("sounds/pop.wav");
    audio->pauseBackgroundMusic();
    audio->pauseAllEffects();
    // Letting go applies the state left by the pauses: the track is handed over and ends up
    // paused, while the effect is not kept for a later resume.
    audio->firstFrameShown();
    EXPECT_EQ(recorder->musicTrack(), "sounds/game.mp3");
    EXPECT_EQ(recorder->musicState(), MusicState::Paused);
    EXPECT_TRUE(recorder->takeEffectsPlayed().empty());
}

TEST_F(AudioTest, MissingFilesPlayNothingAndAreLoggedOnce) {
    audio->playBackgroundMusic("sounds/menu.mp3");
    // Capturing begins after the menu track has started, so the counts below cover just the
    // missing files.
    testsupport::LogCapture log;
    audio->playBackgroundMusic("sounds/none.mp3");
    EXPECT_EQ(audio->playEffect("sounds/none.wav"), 0);
    EXPECT_EQ(audio->playEffect("sounds/none.wav"), 0);
    EXPECT_EQ(audio->currentMusic(), "sounds/menu.mp3"); // the old track goes on
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(recorder->takeEffectsPlayed().empty());
    EXPECT_EQ(log.count({"sounds/none.mp3"}), 1);
    // Two requests for the same missing effect give one log line, so a sound asked for often does
    // not flood the log.
    EXPECT_EQ(log.count({"sounds/none.wav"}), 1);
}

// The web page fetches the sounds after its first frame: what is asked for before they come is
// skipped without an error, and the track the game wants by then starts when they arrive.
TEST_F(AudioTest, SoundsThatArriveLateAreSkippedQuietlyAndTheTrackStartsOnArrival) {
    audio->playBackgroundMusic("sounds/menu.mp3");
    testsupport::LogCapture log;
    // While this is on, a file that cannot be found counts as not here yet, not as an error.
    audio->setSoundsArriving(true);
    audio->playBackgroundMusic("sounds/late.mp3");
    EXPECT_EQ(recorder->musicState(), MusicState::Stopped) << "the old screen's track stops";
    EXPECT_EQ(audio->currentMusic(), "sounds/late.mp3");
    // Effects are not queued for later: each request returns 0, and the list taken at the end
    // holds only the one played after the files came.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(audio->playEffect("sounds/late.wav"), 0);
    audio->preloadEffect("sounds/late.wav");
    audio->pauseBackgroundMusic(); // the page went to the background meanwhile
    // The engine remembers the pause for a track the recorder has not seen, whose own state is
    // still Stopped.
    EXPECT_EQ(audio->musicState(), MusicState::Paused);
    // The one start is the menu track's. The late track has not been tried on the backend.
    EXPECT_EQ(recorder->musicStarts(), 1);

    dir.write("sounds/late.mp3", "here now");
    dir.write("sounds/late.wav", "here now");
    // The files must be in place before this call, because it is the moment the waiting track is
    // looked up again and started.
    audio->setSoundsArriving(false);
    EXPECT_EQ(recorder->musicTrack(), "sounds/late.mp3");
    EXPECT_EQ(recorder->musicState(), MusicState::Paused) << "started and paused as it was left";
    EXPECT_EQ(audio->musicState(), MusicState::Paused);
    audio->resumeBackgroundMusic();
    EXPECT_EQ(recorder->musicState(), MusicState::Playing);
    EXPECT_GT(audio->playEffect("sounds/late.wav"), 0);
    EXPECT_EQ(recorder->takeEffectsPlayed(), std::vector<std::string>{"sounds/late.wav"});
    EXPECT_EQ(log.count({"late"}), 0) << "nothing was an error";

    // Once they are all here, a missing file is an error again.
    EXPECT_EQ(audio->playEffect("sounds/never.wav"), 0);
    EXPECT_EQ(log.count({"sounds/never.wav"}), 1);
}

TEST_F(AudioTest, ATrackHeldForTheFirstFrameThatHasNotArrivedStartsWhenItComes) {
    // Both waits are on at once. Ending one must not start the track while the other still blocks
    // it.
    audio->holdUntilFirstFrame();
    audio->setSoundsArriving(true);
    audio->playBackgroundMusic("sounds/late.mp3");
    EXPECT_EQ(audio->playEffect("sounds/late.wav"), 0);
    // The frame wait ends here, but the file is still absent, so the track goes on waiting for the
    // arrival.
    audio->firstFrameShown();
    EXPECT_EQ(recorder->musicStarts(), 0) << "nothing to play yet";
    EXPECT_TRUE(recorder->takeEffectsPlayed().empty());
    dir.write("sounds/late.mp3", "here now");
    audio->setSoundsArriving(false);
    EXPECT_EQ(recorder->musicTrack(), "sounds/late.mp3");
    EXPECT_EQ(recorder->musicState(), MusicState::Playing);
}

TEST_F(AudioTest, ATrackStoppedOrMissingWhenTheSoundsArriveDoesNotStart) {
    audio->setSoundsArriving(true);
    audio->playBackgroundMusic("sounds/late.mp3");
    // The stop withdraws the waiting request, so the arrival finds no track to start.
    audio->stopBackgroundMusic();
    audio->setSoundsArriving(false);
    EXPECT_EQ(recorder->musicStarts(), 0);
    EXPECT_EQ(audio->musicState(), MusicState::Stopped);

    testsupport::LogCapture log;
    audio->setSoundsArriving(true);
    audio->playBackgroundMusic("sounds/never.mp3");
    // With the arrival over, a track whose file is still absent becomes an ordinary missing file:
    // it is logged once and the engine goes back to Stopped with no current track.
    audio->setSoundsArriving(false); // it did not come with the others
    EXPECT_EQ(recorder->musicStarts(), 0);
    EXPECT_EQ(audio->musicState(), MusicState::Stopped);
    EXPECT_EQ(audio->currentMusic(), "");
    EXPECT_EQ(log.count({"sounds/never.mp3"}), 1);
}

TEST(AudioSdl, PlaysWavThroughTheMixerOnTheDummyDevice) {
    sugar::EngineContext engine;
    // Has to be set before SDL opens its audio device. The dummy driver lets the test run on a
    // machine without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::ScratchDir dir;
    dir.useAsResourceRoot();
    // Thirty seconds are far more than the test takes, so the track cannot run out between two
    // checks.
    dir.write("sounds/long.wav", silentWav(22050 * 30));
    // The file exists, so the lookup succeeds and the failure comes from the decoder.
    dir.write("sounds/broken.wav", "RIFF and nothing more");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(std::make_unique<sugar::SdlMixerAudioBackend>());

    audio->playBackgroundMusic("sounds/long.wav");
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    // A paused track must count as not playing, although the mixer still has it loaded.
    EXPECT_FALSE(audio->backend()->isMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->backend()->isMusicPlaying());
    EXPECT_GT(audio->playEffect("sounds/long.wav"), 0);
    testsupport::LogCapture log;
    EXPECT_EQ(audio->playEffect("sounds/broken.wav"), 0);
    EXPECT_EQ(log.count({"broken.wav", "cannot decode"}), 1);
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->backend()->isMusicPlaying());
    audio->end();
}

TEST(AudioSdl, DecodesTheGamesMp3Music) {
    sugar::EngineContext engine;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testsupport::ScratchDir dir;
    dir.useAsResourceRoot();
    for (const char* track : {"sounds/bg1.mp3", "sounds/bg2.mp3"}) {
        std::ifstream in(std::string(WUNDO_RESOURCES) + "/" + track, std::ios::binary);
        // Copies the track byte for byte into the scratch folder, which is the resource root here.
        // The stream is opened as binary so that no byte is changed on the way.
        dir.write(track, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Begins with the mark of an ID3 tag but has no audio after it, so the file is found and then
    // fails to decode.
    dir.write("sounds/cut.mp3", "ID3\x04\x00\x00\x00\x00\x00\x00");
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(std::make_unique<sugar::SdlMixerAudioBackend>());
    testsupport::LogCapture log;
    for (const char* track : {"sounds/bg1.mp3", "sounds/bg2.mp3"}) {
        SCOPED_TRACE(track);
        audio->playBackgroundMusic(track, true);
        EXPECT_TRUE(audio->backend()->isMusicPlaying());
    }
    // The streamed message is evaluated only when the check fails, so the first error is read only
    // if there is one.
    EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
    audio->playBackgroundMusic("sounds/cut.mp3", true);
    // Unlike a missing file, which leaves the old track playing, a file that cannot be decoded
    // ends with no music at all.
    EXPECT_FALSE(audio->backend()->isMusicPlaying());
    // This check can also fail with no error logged, so the message looks for an empty list before
    // it reads the first entry.
    EXPECT_EQ(log.count({"cut.mp3", "cannot decode"}), 1)
        << (log.errors().empty() ? "" : log.errors()[0]);
    audio->end();
}

// The director lets the held sound go on the frame after its first picture, not with the first
// frame stepped (a run that ends with its first picture starts no sound).
class HeldSoundTest : public sugar::test::HeadlessTest {};

// Steps the director by hand to find the frame on which the sound is let go. A step without
// drawing, then the step that draws the first picture, must both leave the recorder at 0 starts;
// the step after that brings it to 1.
TEST_F(HeldSoundTest, StartsWithTheDirectorsFirstPicture) {
    testsupport::ScratchDir dir;
    dir.useAsResourceRoot();
    dir.write("sounds/menu.mp3", "not decoded by the recorder");
    auto backend = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* recorder = backend.get();
    AudioEngine* audio = AudioEngine::getInstance();
    audio->setBackend(std::move(backend));
    audio->holdUntilFirstFrame();
    runScene();
    audio->playBackgroundMusic("sounds/menu.mp3");
    director()->stepFrame(); // headless: no picture was asked for
    EXPECT_EQ(recorder->musicStarts(), 0);
    // From now on each step draws, so the next one makes the first picture.
    headless->setDrawEveryFrame(true);
    director()->stepFrame();
    EXPECT_EQ(recorder->musicStarts(), 0) << "the first picture";
    director()->stepFrame();
    EXPECT_EQ(recorder->musicStarts(), 1);
    EXPECT_EQ(recorder->musicTrack(), "sounds/menu.mp3");
}

} // namespace
