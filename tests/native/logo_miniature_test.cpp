#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "logo/curve_rows.h"
#include "logo/raster_frame.h"

namespace {

constexpr SaverSettings defaults = {4, 50, 150, 250.0f};

TEST(Miniature, OneFactorForBothAxesCentred) {
    const struct {
        int32_t screenWidth, screenHeight, width, height;
        bool active;
        int64_t num, den;
        int32_t offsetX, offsetY;
    } cases[] = {
        {1920, 1080, 480, 300, true, 480, 1920, 0, 15},  // a preview box: the width decides
        {1024, 768, 500, 300, true, 300, 768, 50, 0},    // the height decides
        {1920, 1080, 1920, 1000, true, 1000, 1080, 71, 0},
        {1920, 1080, 1920, 1080, false, 1, 1, 0, 0},  // full screen: the frames themselves
        {800, 600, 1024, 768, false, 1, 1, 0, 0},     // larger than the screen: no magnifying
        {0, 0, 480, 300, false, 1, 1, 0, 0},          // no screen known
    };
    for (const auto& c : cases) {
        const Miniature m = FitMiniature(c.screenWidth, c.screenHeight, c.width, c.height);
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(m.active, c.active);
        if (!c.active) continue;
        EXPECT_EQ(m.num * c.den, c.num * m.den);
        EXPECT_EQ(m.offsetX, c.offsetX);
        EXPECT_EQ(m.offsetY, c.offsetY);
    }
    // Halves round away from zero; coordinates far off the screen stay within 32 bits.
    const Miniature quarter = FitMiniature(1920, 1080, 480, 300);
    const struct {
        int32_t in, out;
    } points[] = {{0, 0},
                  {2, 1},
                  {-2, -1},
                  {1, 0},
                  {-1, 0},
                  {6, 2},
                  {-6, -2},
                  {1919, 480},
                  {INT32_MAX, 536870912},
                  {INT32_MIN, -536870912}};
    for (const auto& p : points) EXPECT_EQ(MiniatureCoordinate(quarter, p.in, 0), p.out) << p.in;
}

// Collects the strokes of a screen-sized frame.
struct Strokes : StrokeSink {
    std::vector<StrokeEnds> ends;
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override { ends.push_back({x0, y0, x1, y1}); }
};

// A miniature frame is exactly the screen's strokes, every one of them (none left out), scaled
// with doubles and rounded half away from zero, rasterized with the line rule on black within the
// screen's rectangle, centred.
TEST(Miniature, FrameIsTheScaledStrokesOfTheScreensFrame) {
    const struct {
        int32_t screenWidth, screenHeight, width, height;
        SaverSettings settings;
    } cases[] = {{1920, 1080, 480, 300, defaults},
                 {1280, 1024, 320, 240, {9, 20, 60, 40.0f}},
                 {800, 600, 400, 600, {-5, 150, 150, 0.0f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " of " << c.screenWidth);
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
        RasterFrame raster;
        AttachRasterCanvas(raster, {pixels.data(), c.width, c.height, c.width}, c.screenWidth, c.screenHeight);
        AnimationState state;
        state.angleStep = AngleStepForSpeed(c.settings.speed);
        const double factor =
            std::min(static_cast<double>(c.width) / c.screenWidth, static_cast<double>(c.height) / c.screenHeight);
        const double offsetX = std::trunc((c.width - std::floor(c.screenWidth * factor + 1e-9)) / 2);
        const double offsetY = std::trunc((c.height - std::floor(c.screenHeight * factor + 1e-9)) / 2);
        for (int frame = 0; frame < 300; ++frame) {
            AnimationState before = state;
            DrawNextRasterFrame(raster, state, c.settings);
            if (frame % 37 != 0) continue;
            const uint32_t pen = RasterColour(PenColour(StepAnimation(before, c.settings)));
            Strokes strokes;
            TraceCurveRows(before, c.settings.margin, c.screenWidth, c.screenHeight, strokes);
            std::vector<uint32_t> expected(pixels.size(), 0u);
            const PixelCanvas canvas = {
                expected.data() + static_cast<int64_t>(offsetY) * c.width + static_cast<int64_t>(offsetX),
                static_cast<int32_t>(std::floor(c.screenWidth * factor + 1e-9)),
                static_cast<int32_t>(std::floor(c.screenHeight * factor + 1e-9)), c.width};
            const auto scale = [factor](int32_t v) {
                return static_cast<int32_t>(std::clamp(std::round(v * factor), -2147483648.0, 2147483647.0));
            };
            for (const StrokeEnds& s : strokes.ends) {
                RasterizeStroke(canvas, scale(s.x0), scale(s.y0), scale(s.x1), scale(s.y1), pen);
            }
            ASSERT_EQ(pixels, expected) << "frame " << frame;
        }
    }
}

// In a preview box or a small window, every frame from the first shows the ribbon whenever the
// screen shows it (at its widest drift the ribbon leaves even the screen for a few frames): at the
// screen's margins and drift, most of a small canvas's own frames would be empty.
TEST(Miniature, EveryFrameOfASmallWindowShowsTheRibbonWhenTheScreenDoes) {
    const struct {
        int32_t screenWidth, screenHeight, width, height, frames;
    } cases[] = {{1920, 1080, 480, 300, 2400},  // MATE's preview box on a common screen
                 {1280, 1024, 320, 200, 900},   // a small preview
                 {800, 600, 240, 180, 900}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " of " << c.screenWidth);
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height);
        std::vector<uint32_t> screen(static_cast<size_t>(c.screenWidth) * c.screenHeight);
        RasterFrame miniature, full;
        AttachRasterCanvas(miniature, {pixels.data(), c.width, c.height, c.width}, c.screenWidth, c.screenHeight);
        AttachRasterCanvas(full, {screen.data(), c.screenWidth, c.screenHeight, c.screenWidth});
        AnimationState state, fullState;
        state.angleStep = fullState.angleStep = AngleStepForSpeed(defaults.speed);
        int shown = 0;
        for (int frame = 0; frame < c.frames; ++frame) {
            DrawNextRasterFrame(miniature, state, defaults);
            DrawNextRasterFrame(full, fullState, defaults);
            const bool onScreen = !IsEmptyBox(full.lit);
            ASSERT_TRUE(frame > 0 || onScreen);
            ASSERT_TRUE(!onScreen || !IsEmptyBox(miniature.lit)) << "frame " << frame << " is empty";
            shown += onScreen;
        }
        EXPECT_GE(shown, c.frames * 99 / 100);
    }
}

}  // namespace
