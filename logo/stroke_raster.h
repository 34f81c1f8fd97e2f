#pragma once
#include <cstdint>

// A buffer of 32-bit pixels, row after row from the top; `stride` pixels from one row to the next.
struct PixelCanvas {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
};

// A rectangle of pixels, left and top included, right and bottom excluded; empty when
// right <= left or bottom <= top.
struct PixelBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

inline constexpr PixelBox emptyBox = {0, 0, 0, 0};

bool IsEmptyBox(const PixelBox& box);
PixelBox UniteBoxes(const PixelBox& a, const PixelBox& b);

// Lights the pixels of a one-pixel solid line from (x0, y0) to (x1, y1) with `colour`, as GDI's
// MoveToEx and LineTo draw it: one pixel per step along the longer axis (x when both are equal),
// the end point left out, so that equal ends light nothing. The other coordinate is the exact
// line's value rounded to the nearest pixel; a tie goes to the upper pixel (the left one for a
// steep line), whichever way the line runs. Pixels outside the canvas are left alone; ends may
// lie anywhere in the 32-bit range and the cost stays within the canvas's width or height.
// Returns the box of the pixels lit. With `marks` (sized for the canvas), also marks every tile
// that holds a pixel lit, and no other, each with a box within it that holds its pixels lit.
struct TileMarks;
PixelBox RasterizeStroke(const PixelCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour,
                         TileMarks* marks = nullptr);
