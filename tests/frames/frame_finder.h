#pragma once
// Finds the core's frames in what a screen shows, for the probes of the X11 and the Wayland tests.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "logo/raster_frame.h"

// A screenful of 0xRRGGBB pixels, row after row.
struct Shot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
};

// A rectangle of the screen that is not looked at (another window above the picture).
struct PassedOver {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Holds(int32_t x, int32_t y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

struct FrameSearch {
    SaverSettings settings;
    int count = 1;        // different frames to see
    double seconds = 60;  // before giving up
    PassedOver skip;      // empty unless set
    uint32_t blank = 0;   // the colour of the screen before the picture shows, passed over
    // A size that the picture had before a resize: until the first frame of the new size shows,
    // a screen may hold a frame drawn for the old size, cut to the new one; such a screen is
    // passed over, exactly that and nothing else. 0x0: no resize.
    int32_t oldWidth = 0;
    int32_t oldHeight = 0;
    // The screen the picture stands on: a smaller picture shows its frames in miniature. 0x0: the
    // picture's own frames.
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    // The first frame seen may be any of the program's first `reach` frames (it has run for a
    // while); later frames must follow it.
    int64_t reach = 510 * 64;
    const char* who = "probe";  // the name in front of the messages
};

// Takes a screenshot into `screen`; false when no screenshot could be taken this time (the probe
// tries again), and exits the probe itself on a fault that will not pass.
using TakeScreen = std::function<bool(Shot& screen)>;

// Looks at screenshots every 50 ms until it has seen `search.count` different frames of the
// animation, each equal pixel for pixel to the frame that the core draws for those settings at
// the screen's size (a miniature where it is smaller than search.screenWidth x screenHeight), and
// returns 0. Returns 1 at the first screen that is no such frame, or when
// the time runs out first. A screen all black or all `blank` (no frame yet) is passed over.
int FindFrames(const FrameSearch& search, const TakeScreen& take);

// Seconds on the monotonic clock.
double Now();
