#pragma once
#include <cstdint>
#include <span>

// A buffer of 32-bit pixels, row after row from the top; `stride` pixels from one row to the next.
struct PixelCanvas {
    uint32_t* pixels;
    int32_t width;
    int32_t height;
    int32_t stride;
};

// A buffer of one bit a pixel, 1 for lit: row after row from the top, `strideBytes` bytes from
// one row to the next, column x in bit x % 8 (the lowest bit first) of byte x / 8 of its row. `left` bits of each row
// come before column 0, so that a canvas can stand within a wider one. A frame of the animation lights its strokes in
// one colour, so the bits hold it whole, a 32nd of the 32-bit pixels' memory.
struct BitCanvas {
    uint8_t* bytes;
    int32_t width;
    int32_t height;
    int32_t strideBytes;
    int32_t left;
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

// Sets the bits of `box`, which lies on the canvas, to 0.
void ClearBitBox(const BitCanvas& canvas, const PixelBox& box);

// The pixels of `box` (on both canvases) in `to` made those of `from`: `colour` where a bit is 1,
// black where it is 0.
void PaintBitBox(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, const PixelBox& box);
void PaintBitBoxes(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, std::span<const PixelBox> boxes);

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
// The same line's pixels set to 1 in a bit canvas.
PixelBox RasterizeStroke(const BitCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                         TileMarks* marks = nullptr);
