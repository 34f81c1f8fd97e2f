#pragma once
#include <cstdint>
#include <vector>

#include "logo/animation_state.h"
#include "logo/miniature.h"
#include "logo/stroke_raster.h"
#include "logo/tile_marks.h"
#include "settings/saver_settings.h"

// The two ends of one stroke, as handed to a drawing operation.
struct StrokeEnds {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
};

// Frames of the animation drawn into a pixel canvas that the caller owns, one pixel as
// 0x00RRGGBB, black 0: what the Windows build's memory bitmap holds after each frame. The pixels
// lit now are marked in tiles, so that the next frame first makes only the marked boxes black
// again instead of filling the whole canvas, and so that the caller can copy only boxes around
// the pixels that a frame changed.
// A frame may be drawn into a bit canvas instead (`bitCanvas.bytes` set, `canvas.pixels` null):
// every pixel the frame lights is of the one colour `colour`.
struct RasterFrame {
    PixelCanvas canvas = {nullptr, 0, 0, 0};
    PixelCanvas drawn = {nullptr, 0, 0, 0};  // where strokes land: the canvas, or the screen's
                                             // rectangle in it for a miniature
    BitCanvas bitCanvas = {nullptr, 0, 0, 0, 0};
    BitCanvas drawnBits = {nullptr, 0, 0, 0, 0};
    uint32_t colour = 0;              // of the pixels lit now, 0x00RRGGBB
    std::vector<StrokeEnds> strokes;  // the strokes that lit pixels of `drawn` now
    PixelBox lit = emptyBox;          // the box of those pixels
    TileMarks litTiles;               // the tiles that hold them
    TileMarks changedTiles;           // marks every pixel the last frame changed
    int32_t screenWidth = 0;          // the screen whose frames a smaller canvas shows in
    int32_t screenHeight = 0;         // miniature; 0: the canvas's own size
    Miniature miniature;
    TileMarks drawnTiles;  // a miniature's lit tiles of `drawn`, before they become the
                           // canvas's
};

// Starts drawing into a (new) canvas: fills it black and forgets the strokes of the old one. A
// canvas smaller than the screenWidth x screenHeight screen it stands on (a preview, a small
// window) shows a miniature of that screen's frames: their strokes scaled by one factor, drawn
// with the same line rule within the screen's rectangle, centred; the bands beside it stay black. Without a screen
// size, or on a canvas as large as the screen, the frames are those of the canvas's own size, exactly.
void AttachRasterCanvas(RasterFrame& frame, const PixelCanvas& canvas, int32_t screenWidth = 0,
                        int32_t screenHeight = 0);
// The same with a bit canvas: the frames' lit pixels are its 1 bits.
void AttachRasterCanvas(RasterFrame& frame, const BitCanvas& canvas, int32_t screenWidth = 0, int32_t screenHeight = 0);

// Draws the next frame as the Windows build does: steps the animation, draws every stroke of the
// frame in the pen's colour on black, and advances the angle. Returns the box of the pixels that
// changed: those of the previous frame and those of this one; `changedTiles` marks the tiles
// that hold them.
PixelBox DrawNextRasterFrame(RasterFrame& frame, AnimationState& state, const SaverSettings& settings);

// A COLORREF value (red in the low byte) as a 0x00RRGGBB pixel.
uint32_t RasterColour(uint32_t colorref);
