#pragma once
#include <cstdint>

// Time for the frame loops: the steady clock, the pace of the frames and the -fps figures.

// Seconds on the steady (monotonic) clock.
double SteadySeconds();

// When the next frame is due. A frame comes every `delay` seconds from the first; a loop that
// falls behind (a slow frame, a pause of the whole program) keeps the pace from where it is
// instead of drawing the frames it missed in a burst.
struct FrameClock {
    double delay = 0.05;
    double next = 0.0;
};

FrameClock StartFrameClock(int32_t delayMicroseconds, double now);

// True when a frame is due at `now`.
bool FrameIsDue(const FrameClock& clock, double now);

// Counts a frame drawn at `now`: the next one is due a delay later.
void AdvanceFrameClock(FrameClock& clock, double now);

// The figures that -fps shows: frames per second and the time a frame takes, over the last whole
// second.
struct FpsMeter {
    double periodStart = -1.0;  // seconds; -1 before the first frame
    int32_t frames = 0;
    double busySeconds = 0.0;
    char text[64] = "";
};

// Counts a frame that ended at `now` (seconds on a steady clock) and took `busySeconds` to draw
// and show. Once a second has passed since the period began, the text becomes
// "<frames per second> fps  <milliseconds> ms/frame" for that period and a new one begins.
void CountFrame(FpsMeter& meter, double now, double busySeconds);
