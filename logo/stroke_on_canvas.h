#pragma once
#include <cstdint>

// False when the stroke from (x0, y0) to (x1, y1) cannot light a pixel of a width x height canvas:
// a one-pixel line lights only pixels within the box of its two ends, and that box misses the
// canvas. Such a stroke need not be drawn at all; drawing the others gives the same pixels.
bool StrokeMayTouchCanvas(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t height);
