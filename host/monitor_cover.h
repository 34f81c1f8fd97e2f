#pragma once
#include <cstdint>

// A rectangle in screen coordinates, in pixels: left and top lie inside it, right and bottom just
// outside.
struct ScreenRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Whether a monitor gets a cover window of its own while the full-screen saver window covers
// saverArea (the primary display). The primary needs none, nor a monitor without area, nor one
// that lies wholly inside saverArea: nothing of it is left to hide, and a cover there would hide
// the figure (some X servers report every screen at 0,0). Every other monitor is covered, one that
// only partly overlaps saverArea included: hiding the desktop comes first.
bool MonitorNeedsCover(ScreenRect monitor, bool isPrimary, ScreenRect saverArea);
