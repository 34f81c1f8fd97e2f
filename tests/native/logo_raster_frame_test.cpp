#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "logo/raster_frame.h"

namespace {

constexpr SaverSettings defaults = {4, 50, 150, 250.0f};

struct Buffer {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    Buffer(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0xABu) {}
    PixelCanvas View() { return {pixels.data(), width, height, width}; }
};

AnimationState FreshState(const SaverSettings& settings) {
    AnimationState state;
    state.angleStep = AngleStepForSpeed(settings.speed);
    return state;
}

// Frame `frame` of a fresh animation, drawn on a fresh black canvas.
std::vector<uint32_t> FrameFromScratch(int32_t frame, int32_t width, int32_t height, const SaverSettings& settings,
                                       int32_t screenWidth = 0, int32_t screenHeight = 0) {
    AnimationState state = FreshState(settings);
    for (int32_t i = 0; i < frame; ++i) {
        StepAnimation(state, settings);
        AdvanceAngle(state);
    }
    Buffer buffer(width, height);
    RasterFrame raster;
    AttachRasterCanvas(raster, buffer.View(), screenWidth, screenHeight);
    DrawNextRasterFrame(raster, state, settings);
    return buffer.pixels;
}

// Each frame replaces the one before exactly: the old strokes are drawn away in black, and the box
// returned holds every pixel that changed. The changed tiles' boxes hold every pixel that changed, and
// each of them holds a pixel lit before or after the frame. The same for a miniature of a larger
// screen's frames, whose changed tiles may also take in the tiles next to its lit ones.
TEST(RasterFrame, EachFrameIsTheFrameAloneOnBlack) {
    const SaverSettings settings[] = {defaults, {9, 0, 150, 60.0f}, {-3, 150, 150, 2e2f}};
    const struct { int32_t width, height; } screens[] = {{0, 0}, {1280, 1024}};
    for (const auto& screen : screens)
        for (const SaverSettings& setting : settings) {
            SCOPED_TRACE(::testing::Message() << setting.speed << " on a screen of " << screen.width);
            const bool miniature = screen.width != 0;
            Buffer buffer(321, 243);
            RasterFrame raster;
            AttachRasterCanvas(raster, buffer.View(), screen.width, screen.height);
            AnimationState state = FreshState(setting);
            const std::set<int32_t> checked = {0, 1, 99, 150, 255, 399};
            for (int32_t frame = 0; frame < 400; ++frame) {
                const std::vector<uint32_t> before = buffer.pixels;
                const PixelBox changed = DrawNextRasterFrame(raster, state, setting);
                const TileMarks& tiles = raster.changedTiles;
                std::vector<bool> tileLit(tiles.marked.size(), false);
                for (int32_t y = 0; y < buffer.height; ++y) {
                    for (int32_t x = 0; x < buffer.width; ++x) {
                        const size_t i = static_cast<size_t>(y) * buffer.width + x;
                        const size_t tile =
                            static_cast<size_t>(y >> tileShift) * tiles.columns + static_cast<size_t>(x >> tileShift);
                        const bool inside =
                            x >= changed.left && x < changed.right && y >= changed.top && y < changed.bottom;
                        ASSERT_TRUE(inside || before[i] == buffer.pixels[i])
                            << "frame " << frame << " changed " << x << "," << y << " outside the box";
                        const PixelBox marked = MarkedTileBox(tiles, x >> tileShift, y >> tileShift);
                        const bool inMarked =
                            x >= marked.left && x < marked.right && y >= marked.top && y < marked.bottom;
                        ASSERT_TRUE(inMarked || before[i] == buffer.pixels[i])
                            << "frame " << frame << " changed " << x << "," << y << " outside its tile's box";
                        if (before[i] != 0 || buffer.pixels[i] != 0) tileLit[tile] = true;
                    }
                }
                for (size_t tile = 0; tile < tileLit.size(); ++tile) {
                    ASSERT_TRUE(tileLit[tile] || tiles.marked[tile] == 0 || miniature)
                        << "frame " << frame << " marked tile " << tile << ", which holds no lit pixel";
                }
                if (checked.count(frame) == 1) {
                    ASSERT_EQ(buffer.pixels, FrameFromScratch(frame, 321, 243, setting, screen.width, screen.height))
                        << "frame " << frame;
                }
            }
        }
}

// A bit canvas holds the same frames as a pixel canvas, each lit pixel a 1 bit and each frame's
// pixels in `colour`, with the same changed box and marks. The canvas stands within a wider one,
// from a column that is not a byte's first, and the bits around it stay as they were.
TEST(RasterFrame, ABitCanvasHoldsTheSameFrames) {
    const struct {
        int32_t width, height, screenWidth, screenHeight, left;
        SaverSettings settings;
    } cases[] = {
        {321, 243, 0, 0, 5, defaults},
        {640, 480, 0, 0, 0, {-8, 90, 200, 100.0f}},
        {200, 150, 1280, 1024, 3, defaults},
        {97, 64, 0, 0, 7, {9, 0, 150, 60.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " from bit " << c.left);
        Buffer buffer(c.width, c.height);
        RasterFrame pixels;
        AttachRasterCanvas(pixels, buffer.View(), c.screenWidth, c.screenHeight);
        const int32_t strideBytes = (c.left + c.width + 7) / 8 + 2;
        std::vector<uint8_t> bytes(static_cast<size_t>(strideBytes) * c.height, 0xFFu);
        RasterFrame bits;
        AttachRasterCanvas(bits, BitCanvas{bytes.data(), c.width, c.height, strideBytes, c.left}, c.screenWidth,
                           c.screenHeight);
        const auto bit = [&](int64_t y, int64_t x) {
            return bytes[static_cast<size_t>(y * strideBytes + x / 8)] >> (x % 8) & 1;
        };
        AnimationState pixelState = FreshState(c.settings);
        AnimationState bitState = FreshState(c.settings);
        for (int32_t frame = 0; frame < 300; ++frame) {
            const PixelBox fromPixels = DrawNextRasterFrame(pixels, pixelState, c.settings);
            const PixelBox fromBits = DrawNextRasterFrame(bits, bitState, c.settings);
            ASSERT_EQ(bits.colour, pixels.colour);
            ASSERT_EQ(std::vector<int32_t>({fromBits.left, fromBits.top, fromBits.right, fromBits.bottom}),
                      std::vector<int32_t>({fromPixels.left, fromPixels.top, fromPixels.right, fromPixels.bottom}))
                << "frame " << frame;
            ASSERT_EQ(bits.changedTiles.marked, pixels.changedTiles.marked) << "frame " << frame;
            for (int32_t y = 0; y < c.height; ++y) {
                for (int32_t x = -c.left; x < strideBytes * 8 - c.left; ++x) {
                    const int on = bit(y, c.left + x);
                    if (x < 0 || x >= c.width) {
                        ASSERT_EQ(on, 1) << "frame " << frame << " cleared a bit beside the canvas at " << x << ","
                                         << y;
                        continue;
                    }
                    const uint32_t pixel = buffer.pixels[static_cast<size_t>(y) * c.width + x];
                    ASSERT_EQ(pixel, on ? bits.colour : 0u) << "frame " << frame << " at " << x << "," << y;
                }
            }
        }
    }
}

// The first frame at 800 x 600 with the defaults: green strokes on black, among them the first
// row's rung from (347, 251) toward (447, 351); frame 255 is pure red.
TEST(RasterFrame, DrawsThePenColourOnBlack) {
    const struct {
        int32_t frame;
        uint32_t pen;
    } frames[] = {{0, 0x00FF00u}, {255, 0xFF0000u}, {256, 0xFE0100u}};
    for (const auto& expected : frames) {
        const std::vector<uint32_t> pixels = FrameFromScratch(expected.frame, 800, 600, defaults);
        int32_t lit = 0;
        for (uint32_t pixel : pixels) {
            ASSERT_TRUE(pixel == 0u || pixel == expected.pen) << std::hex << pixel;
            lit += pixel != 0u;
        }
        EXPECT_GT(lit, 1000);
        if (expected.frame == 0) {
            EXPECT_EQ(pixels[251 * 800 + 347], expected.pen);
            EXPECT_EQ(pixels[350 * 800 + 446], expected.pen);
        }
    }
}

// Surfaces on which no stroke lands: a 0 x 0 one, and 333 x 250 with a margin of 250, whose curve
// starts beyond width - margin. The animation still steps.
TEST(RasterFrame, SurfacesWithoutStrokesStayBlack) {
    const struct {
        int32_t width;
        int32_t height;
    } canvases[] = {{0, 0}, {333, 250}, {1, 1}};
    for (const auto& canvas : canvases) {
        Buffer buffer(canvas.width, canvas.height);
        RasterFrame raster;
        AttachRasterCanvas(raster, buffer.View());
        AnimationState state = FreshState(defaults);
        const PixelBox changed = DrawNextRasterFrame(raster, state, defaults);
        EXPECT_TRUE(IsEmptyBox(changed));
        EXPECT_EQ(buffer.pixels, std::vector<uint32_t>(buffer.pixels.size(), 0u));
        EXPECT_EQ(state.colourLevel, 1);
    }
}

TEST(RasterFrame, TurnsAColorrefIntoAnRgbPixel) {
    EXPECT_EQ(RasterColour(0x00000000u), 0x000000u);
    EXPECT_EQ(RasterColour(0x0000FF00u), 0x00FF00u);
    EXPECT_EQ(RasterColour(0x000000FFu), 0xFF0000u);
    EXPECT_EQ(RasterColour(0x00FF0000u), 0x0000FFu);
    EXPECT_EQ(RasterColour(0x00103050u), 0x503010u);
}

}  // namespace
