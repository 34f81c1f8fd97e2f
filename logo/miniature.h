#pragma once
#include <cstdint>

// A canvas smaller than the screen it stands on (a preview box, a small window) shows the frames
// of that screen in miniature: every stroke of the screen-sized frame scaled by one factor for
// both axes, num / den, the smaller of width / screenWidth and height / screenHeight, and centred.
struct Miniature {
    bool active = false;  // false: the canvas shows the frames of its own size, exactly
    int64_t num = 1;
    int64_t den = 1;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// The miniature of a screenWidth x screenHeight screen on a width x height canvas; inactive when
// the canvas is as large as the screen on both sides, or the screen size is not known (0).
Miniature FitMiniature(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height);

// A point of the screen's frame on the canvas: offset + coordinate * num / den, rounded to the
// nearest pixel (a half away from zero), kept within 32 bits.
int32_t MiniatureCoordinate(const Miniature& miniature, int32_t coordinate, int32_t offset);
