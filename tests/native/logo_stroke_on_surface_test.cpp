#include <gtest/gtest.h>

#include <cstdint>

#include "logo/stroke_on_canvas.h"

namespace {

// A 100 x 50 canvas: pixels 0..99 across, 0..49 down. A stroke whose two ends lie on one side
// beyond an edge misses it; one that spans it, or reaches an edge pixel, may touch it.
TEST(StrokeOnSurface, BoxOfTheEndsAgainstTheSurface) {
    const struct {
        int32_t x0, y0, x1, y1;
        bool mayTouch;
    } cases[] = {
        {10, 10, 20, 20, true},
        {-5, -5, -1, 30, false},      // left of the canvas
        {100, 0, 500, 49, false},     // right of it: column 100 is outside
        {99, 60, 0, 50, false},       // below it: row 50 is outside
        {0, -1, 99, -9, false},       // above it
        {-1, -1, 0, 0, true},         // the end point reaches pixel 0,0
        {99, 49, 200, 200, true},     // starts on the last pixel
        {-1000, 25, 1000, 25, true},  // spans it from side to side
        {-1000, -1000, 1000, -1000, false},
        {-30, 80, 130, -30, true},  // its box overlaps the canvas (whether the line does or not)
        {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, true},
        {INT32_MIN, 10, INT32_MIN, 20, false},
        {INT32_MAX, 10, INT32_MAX, 20, false},
        {5, 5, 5, 5, true},  // zero length: GDI draws nothing, but it is on the canvas
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrokeMayTouchCanvas(c.x0, c.y0, c.x1, c.y1, 100, 50), c.mayTouch)
            << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(StrokeOnSurface, NothingTouchesAnEmptySurface) {
    EXPECT_FALSE(StrokeMayTouchCanvas(-5, -5, 5, 5, 0, 0));
    EXPECT_FALSE(StrokeMayTouchCanvas(0, 0, 1, 1, 0, 10));
    EXPECT_FALSE(StrokeMayTouchCanvas(0, 0, 1, 1, 10, 0));
    EXPECT_TRUE(StrokeMayTouchCanvas(0, 0, 1, 1, 1, 1));
}

}  // namespace
