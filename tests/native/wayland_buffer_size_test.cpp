/*
 * Checks SizeBuffers against a table of requests. Each row gives a logical size, an integer scale,
 * a fractional scale in 120ths (0 when there is none), whether a viewport exists, a sixth flag
 * whose false asks for black, and an optional cover flag. It also gives the expected device-pixel
 * size, buffer scale and flags. The loop checks fits, black and viewported on every row, and
 * checks the sizes only where a buffer fits.
 */
#include <gtest/gtest.h>

#include "wayland/buffer_size.h"

namespace {

// Worked rows: 180/120 = 1.5 through a viewport gives 640×1.5 = 960 by 480×1.5 = 720 at buffer
// scale 1, while without a viewport the integer scale 2 gives 1280 by 960. At 150/120 = 1.25,
// 333×1.25 = 416.25 and 101×1.25 = 126.25 round to 416 and 126.
TEST(BufferSize, DevicePixelsFromTheLogicalSizeAndTheScale) {
    const struct {
        const char* name;
        BufferRequest request;
        int32_t width, height, bufferScale;
        bool viewported, black, fits;
    } cases[] = {
        {"scale 1", {640, 480, 1, 0, true, true}, 640, 480, 1, false, false, true},
        {"integer scale 2", {320, 240, 2, 0, true, true}, 640, 480, 2, false, false, true},
        {"fractional 1.5 through the viewport", {640, 480, 2, 180, true, true}, 960, 720, 1, true, false, true},
        {"fractional scale without a viewport: the integer scale",
         {640, 480, 2, 180, false, true},
         1280,
         960,
         2,
         false,
         false,
         true},
        {"rounded to the nearest pixel", {333, 101, 1, 150, true, true}, 416, 126, 1, true, false, true},
        {"black keeps the full size", {640, 480, 1, 0, true, false}, 640, 480, 1, false, true, true},
        {"too large to draw: black, one pixel stretched", {20000, 100, 1, 0, true, true}, 1, 1, 1, true, true, true},
        {"too large without a viewport: no buffer", {20000, 100, 1, 0, false, true}, 0, 0, 1, false, true, false},
        {"too large in area at scale 2", {5000, 5000, 2, 0, true, true}, 1, 1, 1, true, true, true},
        {"a cover: 3x3 stretched", {1280, 720, 2, 0, true, false, true}, 3, 3, 1, true, true, true},
        {"a cover at a fractional scale", {1280, 720, 2, 180, true, false, true}, 3, 3, 1, true, true, true},
        {"a cover without a viewport: full size",
         {640, 480, 2, 0, false, false, true},
         1280,
         960,
         2,
         false,
         true,
         true},
    };
    for (const auto& c : cases) {
        const BufferSize size = SizeBuffers(c.request);
        EXPECT_EQ(size.fits, c.fits) << c.name;
        EXPECT_EQ(size.black, c.black) << c.name;
        EXPECT_EQ(size.viewported, c.viewported) << c.name;
        // A row that does not fit expects no buffer, so its width, height and scale entries are
        // never compared.
        if (!c.fits) continue;
        EXPECT_EQ(size.pixelWidth, c.width) << c.name;
        EXPECT_EQ(size.pixelHeight, c.height) << c.name;
        EXPECT_EQ(size.bufferScale, c.bufferScale) << c.name;
        // The inset is expected to be 1 only for a cover drawn through a viewport, whose buffer is
        // 3×3, and 0 in every other row.
        EXPECT_EQ(size.sourceInset, c.request.cover && c.request.hasViewport ? 1 : 0) << c.name;
    }
}

}  // namespace
