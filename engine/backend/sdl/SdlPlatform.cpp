// The desktop's side of the window backend: a display is named by the environment.
#include "engine/backend/sdl/SdlBackend.h"

#include <cstdlib>

namespace sugar {

bool SdlBackend::displayAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

} // namespace sugar
