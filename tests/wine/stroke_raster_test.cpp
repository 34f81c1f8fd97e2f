// The core's stroke rasterizer against GDI itself: each line drawn with MoveToEx and LineTo into a
// memory bitmap lights the same pixels as RasterizeStroke.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "logo/stroke_raster.h"
#include "tests/wine/support/top_down_dib.h"

namespace {

constexpr int width = 17;
constexpr int height = 12;

struct GdiCanvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    HPEN pen = nullptr;
    HGDIOBJ oldPen = nullptr;
    uint32_t* bits = nullptr;
};

GdiCanvas CreateCanvas() {
    GdiCanvas canvas;
    const BITMAPINFO info = TopDownDibInfo(width, height);
    void* bits = nullptr;
    canvas.dc = CreateCompatibleDC(nullptr);
    canvas.bitmap = CreateDIBSection(canvas.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    canvas.bits = static_cast<uint32_t*>(bits);
    canvas.oldBitmap = SelectObject(canvas.dc, canvas.bitmap);
    canvas.pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    canvas.oldPen = SelectObject(canvas.dc, canvas.pen);
    return canvas;
}

void DestroyCanvas(GdiCanvas& canvas) {
    SelectObject(canvas.dc, canvas.oldPen);
    SelectObject(canvas.dc, canvas.oldBitmap);
    DeleteObject(canvas.pen);
    DeleteObject(canvas.bitmap);
    DeleteDC(canvas.dc);
}

// The lit pixels of one line drawn by GDI, as 0 or 1 per pixel.
std::vector<int> DrawWithGdi(GdiCanvas& canvas, int x0, int y0, int x1, int y1) {
    for (int i = 0; i < width * height; ++i) canvas.bits[i] = 0;
    GdiFlush();
    MoveToEx(canvas.dc, x0, y0, nullptr);
    LineTo(canvas.dc, x1, y1);
    GdiFlush();
    std::vector<int> lit(width * height);
    for (int i = 0; i < width * height; ++i) lit[i] = canvas.bits[i] != 0;
    return lit;
}

std::vector<int> DrawWithCore(int x0, int y0, int x1, int y1) {
    std::vector<uint32_t> pixels(width * height, 0u);
    RasterizeStroke({pixels.data(), width, height, width}, x0, y0, x1, y1, 1u);
    std::vector<int> lit(width * height);
    for (int i = 0; i < width * height; ++i) lit[i] = pixels[i] != 0;
    return lit;
}

// Every direction, ties both ways, and lines that leave the bitmap at each edge; then lines with
// ends up to 10^9 away. (With both ends some 10^9 away on opposite sides, Wine's GDI leaves the
// exact line, where the core keeps to it.)
TEST(StrokeRaster, LightsWhatGdiLights) {
    GdiCanvas canvas = CreateCanvas();
    ASSERT_NE(canvas.bits, nullptr);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> coordinate(-25, 40);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const int x0 = coordinate(random), y0 = coordinate(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        ASSERT_EQ(DrawWithGdi(canvas, x0, y0, x1, y1), DrawWithCore(x0, y0, x1, y1))
            << x0 << "," << y0 << " to " << x1 << "," << y1;
        ++compared;
    }
    std::uniform_int_distribution<int> farEnd(-1000000000, 1000000000);
    for (int i = 0; i < 500; ++i) {
        const int x0 = farEnd(random), y0 = farEnd(random);
        const int x1 = coordinate(random), y1 = coordinate(random);
        ASSERT_EQ(DrawWithGdi(canvas, x0, y0, x1, y1), DrawWithCore(x0, y0, x1, y1))
            << x0 << "," << y0 << " to " << x1 << "," << y1;
        ++compared;
    }
    // Both ends far off, on opposite sides, the line through the bitmap's middle.
    std::uniform_int_distribution<int> halfFar(-100000000, 100000000);
    for (int i = 0; i < 500; ++i) {
        const int x0 = halfFar(random), y0 = halfFar(random);
        const int x1 = 2 * coordinate(random) - x0, y1 = 2 * coordinate(random) - y0;
        ASSERT_EQ(DrawWithGdi(canvas, x0, y0, x1, y1), DrawWithCore(x0, y0, x1, y1))
            << x0 << "," << y0 << " to " << x1 << "," << y1;
        ++compared;
    }
    EXPECT_EQ(compared, 4000);
    DestroyCanvas(canvas);
}

}  // namespace
