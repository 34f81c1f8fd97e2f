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

// The marks name exactly the tiles that hold a lit pixel, and each lit pixel lies in its tile's
// box: lines near a canvas whose last tiles are cut short, and lines from far off, each way round.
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
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                if (pixels[static_cast<size_t>(y) * width + x] == 0) continue;
                lit.insert({x >> tileShift, y >> tileShift});
                const PixelBox box = MarkedTileBox(marks, x >> tileShift, y >> tileShift);
                ASSERT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                    << x << "," << y << " outside its tile's box, for " << x0 << "," << y0 << " to " << x1 << "," << y1;
            }
        }
        ASSERT_EQ(Marked(marks), lit) << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

bool SameBox(const PixelBox& a, const PixelBox& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Boxes of pixels marked on a 4 x 3 tile canvas cut short at the right and bottom, and the boxes
// both ways of reading the marks give: a box for each run of marked tiles in a row (around the
// pixels the run's tiles hold), and at most `most` boxes, each around a band of rows.
TEST(TileMarks, MarksBecomeBoxes) {
    constexpr int32_t t = tileSize;
    const PixelBox wholeTile = {0, 0, t, t};
    const struct {
        std::vector<PixelBox> marked;  // right and bottom excluded
        std::vector<PixelBox> runs;
        int32_t most;
        std::vector<PixelBox> bands;
    } cases[] = {
        {{}, {}, 1, {}},
        {{wholeTile}, {wholeTile}, 1, {wholeTile}},
        // A whole row of tiles, ending with the canvas.
        {{{t, 0, 3 * t + 7, t}}, {{t, 0, 3 * t + 7, t}}, 2, {{t, 0, 3 * t + 7, t}}},
        // One pixel; then a box across four tiles, each tile holding a corner of it.
        {{{5, 6, 6, 7}}, {{5, 6, 6, 7}}, 1, {{5, 6, 6, 7}}},
        {{{t - 2, t - 3, t + 1, t + 2}},
         {{t - 2, t - 3, t + 1, t}, {t - 2, t, t + 1, t + 2}},
         1,
         {{t - 2, t - 3, t + 1, t + 2}}},
        // Tiles side by side whose pixels differ in height make one box around both; a tile
        // further on begins another.
        {{{1, 2, t, 4}, {t, 1, t + 3, 3}, {3 * t, 5, 3 * t + 1, 6}},
         {{1, 1, t + 3, 4}, {3 * t, 5, 3 * t + 1, 6}},
         2,
         {{1, 1, 3 * t + 1, 6}}},
        // Three rows: the two close ones join, the far one keeps its own box while two are
        // allowed; with one, all three are in it.
        {{{0, 1, 2, 3}, {0, t, 3, t + 2}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}},
         {{0, 1, 2, 3}, {0, t, 3, t + 2}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}},
         2,
         {{0, 1, 3, t + 2}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}}},
        {{{0, 1, 2, 3}, {0, t, 3, t + 2}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}},
         {{0, 1, 2, 3}, {0, t, 3, t + 2}, {3 * t, 2 * t, 3 * t + 7, 2 * t + 3}},
         1,
         {{0, 1, 3 * t + 7, 2 * t + 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.marked.size() << " boxes marked, at most " << c.most << " bands");
        TileMarks marks;
        SizeTileMarks(marks, 3 * t + 7, 2 * t + 3);
        ASSERT_EQ(marks.columns, 4);
        ASSERT_EQ(marks.rows, 3);
        for (const PixelBox& box : c.marked) MarkPixels(marks, box.left, box.right - 1, box.top, box.bottom - 1);
        const struct {
            const std::vector<PixelBox>& expected;
            PixelBox (*read)(const TileMarks&, int32_t, std::vector<PixelBox>&);
        } readings[] = {
            {c.runs, [](const TileMarks& m, int32_t, std::vector<PixelBox>& b) { return MarkedTileBoxes(m, b); }},
            {c.bands, MarkedBandBoxes},
        };
        for (const auto& reading : readings) {
            std::vector<PixelBox> boxes = {{1, 2, 3, 4}};  // replaced
            const PixelBox around = reading.read(marks, c.most, boxes);
            ASSERT_EQ(boxes.size(), reading.expected.size());
            PixelBox expectedAround = emptyBox;
            for (size_t i = 0; i < boxes.size(); ++i) {
                EXPECT_TRUE(SameBox(boxes[i], reading.expected[i]))
                    << i << ": " << boxes[i].left << "," << boxes[i].top << " to " << boxes[i].right << ","
                    << boxes[i].bottom;
                expectedAround = UniteBoxes(expectedAround, reading.expected[i]);
            }
            EXPECT_EQ(IsEmptyBox(around), IsEmptyBox(expectedAround));
            if (!IsEmptyBox(around)) {
                EXPECT_TRUE(SameBox(around, expectedAround));
            }
        }
    }
}

// Two buffers that take turns showing the frames, one of them sometimes held back for several
// frames (as a compositor holds a buffer until it releases it): each buffer keeps the marks of
// every frame drawn since it was last brought up to date, and painting just those tiles from the
// frame's bits makes it equal to the frame drawn in pixels, pixel for pixel.
TEST(TileMarks, PaintingTheMarkedTilesBringsALaggingBufferUpToTheFrame) {
    constexpr int32_t width = 301;  // the last column and row of tiles cut short
    constexpr int32_t height = 203;
    constexpr int32_t strideBytes = (width + 7) / 8;
    std::vector<uint32_t> canvas(width * height);
    RasterFrame expected;
    AttachRasterCanvas(expected, {canvas.data(), width, height, width});
    AnimationState expectedState;
    expectedState.angleStep = AngleStepForSpeed(9);
    std::vector<uint8_t> bits(strideBytes * height);
    RasterFrame raster;
    AttachRasterCanvas(raster, BitCanvas{bits.data(), width, height, strideBytes, 0});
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
        DrawNextRasterFrame(expected, expectedState, settings);
        for (Buffer& buffer : buffers) AddTileMarks(buffer.behind, raster.changedTiles);
        Buffer& shown = buffers[frame % 7 < 4 ? 0 : 1];
        PaintMarkedTiles(raster.bitCanvas, raster.colour, {shown.pixels.data(), width, height, width}, shown.behind,
                         boxes);
        ClearTileMarks(shown.behind);
        ASSERT_EQ(shown.pixels, canvas) << "frame " << frame;
    }
}

}  // namespace
