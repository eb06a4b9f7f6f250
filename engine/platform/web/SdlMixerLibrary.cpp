// The web build links SDL2_mixer in: the table points at its functions.
#include "engine/platform/SdlMixerLibrary.h"

namespace sugar {

const SdlMixer* sdlMixer(std::string&) {
    static const SdlMixer api = [] {
        SdlMixer linked;
#define SUGAR_MIXER_LINKED(name) linked.name = &Mix_##name;
        SUGAR_MIXER_FUNCTIONS(SUGAR_MIXER_LINKED)
#undef SUGAR_MIXER_LINKED
        return linked;
    }();
    return &api;
}

} // namespace sugar
