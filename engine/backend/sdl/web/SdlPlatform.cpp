// The web's side of the window backend: its window is the page's canvas, always there. (The
// browser paces the frames, web/DirectorLoop.cpp, so waitForNextFrame is never called here.)
#include "engine/backend/sdl/SdlBackend.h"

namespace sugar {

bool SdlBackend::displayAvailable() {
    return true;
}

} // namespace sugar
