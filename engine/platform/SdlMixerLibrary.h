// The SDL2_mixer functions the audio back end calls, through one table. On the desktop and in
// the JNI library the mixer is opened when the sound first starts (SdlMixerLibrary.cpp), not
// mapped when the program starts with the codec and sound-server libraries it needs (some
// twenty-five); the web build links it in (web/SdlMixerLibrary.cpp).
#pragma once

#include <SDL_mixer.h>

#include <string>

namespace sugar {

// The functions, by their names without "Mix_".
// clang-format off
#define SUGAR_MIXER_FUNCTIONS(X)                                                                   \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(AllocateChannels) X(LoadMUS) X(FreeMusic)         \
    X(PlayMusic) X(HaltMusic) X(PauseMusic) X(ResumeMusic) X(PlayingMusic) X(PausedMusic)          \
    X(LoadWAV) X(FreeChunk) X(PlayChannel) X(HaltChannel) X(Pause) X(Resume)
// clang-format on

struct SdlMixer {
#define SUGAR_MIXER_POINTER(name) decltype(&Mix_##name) name = nullptr;
    SUGAR_MIXER_FUNCTIONS(SUGAR_MIXER_POINTER)
#undef SUGAR_MIXER_POINTER
};

// The mixer, loaded once for the process; null, with the reason in `why`, when it cannot be.
const SdlMixer* sdlMixer(std::string& why);

} // namespace sugar
