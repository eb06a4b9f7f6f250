/*
 * Fills the function table from the shared library at run time, expanding the shared name list
 * into one bind per function, so Init is looked up as "Mix_Init".
 */
#include "engine/platform/SdlMixerLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace sugar {

const SdlMixer* sdlMixer(std::string& why) {
    return loadLibraryOnce<SdlMixer>(
        "libSDL2_mixer-2.0.so.0",
        [](SharedLibrary& library, SdlMixer& api) {
#define SUGAR_MIXER_BIND(name) library.bind(api.name, "Mix_" #name);
            SUGAR_MIXER_FUNCTIONS(SUGAR_MIXER_BIND)
#undef SUGAR_MIXER_BIND
            return std::string();
        },
        &why);
}

} // namespace sugar
