#pragma once
#include <cstdint>

// The size of a picture's buffers, from its logical size and the scale the compositor gives: a
// decision of arithmetic alone.

struct BufferRequest {
    int32_t logicalWidth = 0;  // surface coordinates, as the compositor configured them
    int32_t logicalHeight = 0;
    int32_t integerScale = 1;      // the largest scale of the outputs the surface is on
    uint32_t fractionalScale = 0;  // in 120ths, once the compositor has said; 0 before
    bool hasViewport = false;      // the compositor offers wp_viewporter
    bool animated = false;         // the picture is to show the animation
    bool cover = false;            // a black cover, which needs no more pixels than its colour
};

struct BufferSize {
    int64_t deviceWidth = 0;  // the logical size in device pixels
    int64_t deviceHeight = 0;
    bool drawable = false;    // the animation can be drawn at that size
    bool black = true;        // the picture shows black: asked so, or not drawable
    bool viewported = false;  // the buffer reaches the logical size through the viewport
    bool fits = false;        // a buffer can be made at all
    int32_t pixelWidth = 0;   // of the buffers
    int32_t pixelHeight = 0;
    int32_t bufferScale = 1;  // wl_surface.set_buffer_scale
    int32_t sourceInset = 0;  // the viewport shows the buffer less this many pixels at each edge
};

// Device pixels are the logical size times the fractional scale where the compositor offers it
// with a viewport, else times the integer scale. A black picture is black pixels at that size too
// (sway 1.7's pixman renderer leaves the last rows of an output uncovered when it stretches one
// pixel over it); only a black picture too large to draw takes one pixel stretched by the
// viewport, where there is one. Without a viewport, a picture too large to draw cannot be made.
// A cover, made anew many times while the saver stands aside for a lock, is a buffer of 3x3 black
// pixels where there is a viewport, whose middle pixel the viewport stretches over the whole
// surface: a renderer that samples beyond the edges of the stretched pixel still reads black.
BufferSize SizeBuffers(const BufferRequest& request);
