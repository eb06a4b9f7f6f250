// Game time that follows the clock when something else sets the pace of the frames (a browser's
// animation frames): at each call, the game frames that are due since the last one. A 120 Hz
// screen does not play twice as fast, and a slow one that gets a dozen pictures a second still
// plays at the game's own speed, running two, three or more frames between pictures. The count
// is taken half an interval off the frame boundaries, so the jitter of the frame times never
// makes a 60 Hz screen skip or double a frame.
#pragma once

namespace sugar {

class FramePacer {
public:
    // After a stall longer than this (a hidden page, a device that stopped), the game does not
    // race to catch up: it counts afresh from there, one frame at once.
    static constexpr double kStallMs = 250;

    // The game frames due at `nowMs` (any clock in milliseconds) at frames of `intervalMs`,
    // those already answered taken off: 0 when the call came early, 1 on time, more when late.
    // Another interval counts afresh from this call.
    long framesDue(double nowMs, double intervalMs);

private:
    double startMs_ = -1;
    double intervalMs_ = 0;
    long framesRun_ = 0;
};

} // namespace sugar
