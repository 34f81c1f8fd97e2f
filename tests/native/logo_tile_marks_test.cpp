#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "logo/raster_frame.h"
#include "logo/tile_marks.h"

namespace {

using Tile = std::pair<int32_t, int32_t>;  // column, row

std::set<Tile> Marked(const TileMarks& marks) {
    std::set<Tile> tiles;
    for (int32_t row = 0; row < marks.rows; ++row)
        for (int32_t column = 0; column < marks.columns; ++column)
            if (marks.marked[static_cast<size_t>(row) * marks.columns + column] != 0) tiles.insert({column, row});
    return tiles;
}

// The marks name exactly the tiles that hold a lit pixel: lines near a canvas whose last tiles
// are cut short, and lines from far off, each way round.
TEST(TileMarks, RasterizeStrokeMarksTheTilesOfTheLitPixelsAndNoOthers) {
    constexpr int32_t width = 3 * tileSize + 5;
    constexpr int32_t height = 2 * tileSize + 9;
    std::mt19937 random(5);
    std::uniform_int_distribution<int32_t> near(-2 * tileSize, 5 * tileSize);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    TileMarks marks;
    for (int i = 0; i < 3000; ++i) {
        int32_t x0 = near(random), y0 = near(random), x1 = near(random), y1 = near(random);
        if (i % 3 == 0) x0 = anywhere(random), y0 = anywhere(random);
        if (i % 2 == 0) std::swap(x0, x1), std::swap(y0, y1);
        std::fill(pixels.begin(), pixels.end(), 0u);
        SizeTileMarks(marks, width, height);
        RasterizeStroke({pixels.data(), width, height, width}, x0, y0, x1, y1, 1u, &marks);
        std::set<Tile> lit;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y) * width + x] != 0) lit.insert({x >> tileShift, y >> tileShift});
        ASSERT_EQ(Marked(marks), lit) << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

// Runs of marked tiles become one box each, row by row from the top and left to right; boxes at
// the right and bottom edges end with the canvas.
TEST(TileMarks, MarkedTilesBecomeBandedBoxes) {
    constexpr int32_t t = tileSize;
    const struct {
        std::vector<Tile> marked;
        std::vector<PixelBox> boxes;
    } cases[] = {
        {{}, {}},
        {{{0, 0}}, {{0, 0, t, t}}},
        {{{1, 0}, {2, 0}, {3, 0}}, {{t, 0, 3 * t + 7, t}}},
        {{{3, 2}, {0, 2}, {2, 1}, {0, 0}, {1, 0}},
         {{0, 0, 2 * t, t}, {2 * t, t, 3 * t, 2 * t}, {0, 2 * t, t, 2 * t + 3}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}}},
    };
    for (const auto& c : cases) {
        TileMarks marks;
        SizeTileMarks(marks, 3 * t + 7, 2 * t + 3);
        ASSERT_EQ(marks.columns, 4);
        ASSERT_EQ(marks.rows, 3);
        for (const Tile& tile : c.marked) MarkTiles(marks, tile.first, tile.first, tile.second, tile.second);
        std::vector<PixelBox> boxes = {{1, 2, 3, 4}};  // replaced
        const PixelBox around = MarkedTileBoxes(marks, boxes);
        ASSERT_EQ(boxes.size(), c.boxes.size());
        PixelBox expectedAround = emptyBox;
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].left, c.boxes[i].left) << i;
            EXPECT_EQ(boxes[i].top, c.boxes[i].top) << i;
            EXPECT_EQ(boxes[i].right, c.boxes[i].right) << i;
            EXPECT_EQ(boxes[i].bottom, c.boxes[i].bottom) << i;
            expectedAround = UniteBoxes(expectedAround, c.boxes[i]);
        }
        EXPECT_EQ(IsEmptyBox(around), IsEmptyBox(expectedAround));
        if (!IsEmptyBox(around)) {
            EXPECT_EQ(around.left, expectedAround.left);
            EXPECT_EQ(around.top, expectedAround.top);
            EXPECT_EQ(around.right, expectedAround.right);
            EXPECT_EQ(around.bottom, expectedAround.bottom);
        }
    }
}

// Two buffers that take turns showing the frames, one of them sometimes held back for several
// frames (as a compositor holds a buffer until it releases it): each buffer keeps the marks of
// every frame drawn since it was last brought up to date, and copying just those tiles makes it
// equal to the frame, pixel for pixel.
TEST(TileMarks, CopyingTheMarkedTilesBringsALaggingBufferUpToTheFrame) {
    constexpr int32_t width = 301;  // the last column and row of tiles cut short
    constexpr int32_t height = 203;
    std::vector<uint32_t> canvas(width * height);
    RasterFrame raster;
    AttachRasterCanvas(raster, {canvas.data(), width, height, width});
    AnimationState state;
    state.angleStep = AngleStepForSpeed(9);
    const SaverSettings settings = {9, 20, 60, 40.0f};
    struct Buffer {
        std::vector<uint32_t> pixels = std::vector<uint32_t>(width * height, 0u);
        TileMarks behind;
    } buffers[2];
    for (Buffer& buffer : buffers) SizeTileMarks(buffer.behind, width, height);
    std::vector<PixelBox> boxes;
    for (int frame = 0; frame < 120; ++frame) {
        DrawNextRasterFrame(raster, state, settings);
        for (Buffer& buffer : buffers) AddTileMarks(buffer.behind, raster.changedTiles);
        Buffer& shown = buffers[frame % 7 < 4 ? 0 : 1];
        CopyMarkedTiles(raster.canvas, {shown.pixels.data(), width, height, width}, shown.behind, boxes);
        ClearTileMarks(shown.behind);
        ASSERT_EQ(shown.pixels, canvas) << "frame " << frame;
    }
}

}  // namespace
