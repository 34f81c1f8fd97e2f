#pragma once
#include <wayland-client.h>

#include <cstdint>

#include "logo/stroke_raster.h"
#include "logo/tile_marks.h"

// One wl_shm buffer of 32-bit XRGB pixels in memory shared with the compositor. The compositor
// may read it from the commit that shows it until it sends release; until then it is `busy` and
// is not drawn into. `behind` marks the tiles where it lags the picture's canvas: the frames drawn
// since it was last brought up to date changed them.
struct ShmBuffer {
    wl_buffer* buffer = nullptr;
    void* memory = nullptr;
    size_t bytes = 0;
    PixelCanvas pixels = {nullptr, 0, 0, 0};
    bool busy = false;
    TileMarks behind;
};

// Makes a width x height buffer. False (and nothing made) when the memory cannot be had.
bool CreateShmBuffer(wl_shm* shm, int32_t width, int32_t height, ShmBuffer& buffer);

void DestroyShmBuffer(ShmBuffer& buffer);
