/*
 * Tests whether the stroke's end box overlaps the canvas; an empty canvas matches nothing.
 */
#include "logo/stroke_on_canvas.h"

#include <algorithm>

bool StrokeMayTouchCanvas(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return false;
    return std::max(x0, x1) >= 0 && std::min(x0, x1) < width && std::max(y0, y1) >= 0 && std::min(y0, y1) < height;
}
