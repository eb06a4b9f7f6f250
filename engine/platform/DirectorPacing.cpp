#include "engine/platform/DirectorPacing.h"

#include <cmath>

namespace sugar {

long FramePacer::framesDue(double nowMs, double intervalMs) {
    if (startMs_ < 0 || intervalMs != intervalMs_ ||
        nowMs - startMs_ - framesRun_ * intervalMs > kStallMs) {
        // The first frame, or the first after a stall: one frame now, counting on from here.
        startMs_ = nowMs - intervalMs;
        intervalMs_ = intervalMs;
        framesRun_ = 1;
        return 1;
    }
    const long due = static_cast<long>(std::floor((nowMs - startMs_) / intervalMs + 0.5));
    const long frames = due > framesRun_ ? due - framesRun_ : 0;
    framesRun_ += frames;
    return frames;
}

} // namespace sugar
