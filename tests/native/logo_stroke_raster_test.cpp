/*
 * Tests RasterizeStroke, which lights a line's pixels in the pen colour and returns the box of
 * those it lit. It is checked against fixed cases, a step-by-step definition, and a 128-bit
 * evaluation of that definition for far-off ends. The definition lights one pixel per step of the
 * longer axis, never the end point, and rounds the other coordinate half toward the upper or left
 * pixel. FloorMulAddDiv is checked on its own against 128-bit floor division.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "logo/stroke_raster.h"
#include "logo/wide_arithmetic.h"

namespace {

using Pixel = std::pair<int32_t, int32_t>;
constexpr uint32_t pen = 0x00FF00u;

struct Canvas {
    int32_t width;
    int32_t height;
    std::vector<uint32_t> pixels;
    Canvas(int32_t w, int32_t h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0u) {}
    PixelCanvas View() { return {pixels.data(), width, height, width}; }
    // Any non-zero pixel counts as lit, since every canvas starts all zero.
    std::set<Pixel> Lit() const {
        std::set<Pixel> lit;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (pixels[static_cast<size_t>(y) * width + x] != 0) lit.insert({x, y});
        return lit;
    }
};

// Unites one-pixel boxes starting from emptyBox, so an empty set yields an empty box.
PixelBox BoxOf(const std::set<Pixel>& pixels) {
    PixelBox box = emptyBox;
    for (const Pixel& p : pixels) box = UniteBoxes(box, {p.first, p.second, p.first + 1, p.second + 1});
    return box;
}

bool SameBox(const PixelBox& a, const PixelBox& b) {
    // Empty boxes may differ in their coordinates, so any two empty boxes count as the same.
    if (IsEmptyBox(a) || IsEmptyBox(b)) return IsEmptyBox(a) && IsEmptyBox(b);
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The pixels of each line on an 8 x 6 canvas, as GDI lights them.
TEST(RasterizeStroke, LightsTheKnownPixelsOfEachLine) {
    // In "far-off, just past the half", dx is 2^32 - 1 and column 0 is step 2^31, half of dx + 1,
    // so y rounds up to 1; drawn the other way, column 0 is step 2^31 - 1, just short of half, so
    // y stays 0.
    constexpr int32_t big = INT32_MAX;
    constexpr int32_t small = INT32_MIN;
    // The end point itself is never lit: 0,0 to 4,0 lights columns 0 to 3, and a zero-length line
    // lights nothing.
    const struct {
        const char* what;
        int32_t x0, y0, x1, y1;
        std::set<Pixel> pixels;
    } lines[] = {
        {"horizontal, rightward", 0, 0, 4, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"horizontal, leftward", 4, 1, 0, 1, {{4, 1}, {3, 1}, {2, 1}, {1, 1}}},
        {"vertical, downward", 2, 0, 2, 3, {{2, 0}, {2, 1}, {2, 2}}},
        {"vertical, upward", 2, 3, 2, 0, {{2, 3}, {2, 2}, {2, 1}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"anti-diagonal", 3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}}},
        {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {"steep", 0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {"shallow, backward", 5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        // Ties: the upper pixel for a shallow line, the left one for a steep line, both ways.
        {"shallow tie, forward", 0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {"shallow tie, backward", 4, 2, 0, 0, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
        {"steep tie, forward", 0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {"steep tie, backward", 2, 4, 0, 0, {{2, 4}, {1, 3}, {1, 2}, {0, 1}}},
        {"rising tie", 0, 3, 4, 1, {{0, 3}, {1, 2}, {2, 2}, {3, 1}}},
        {"zero length", 3, 3, 3, 3, {}},
        {"one step", 1, 1, 2, 1, {{1, 1}}},
        // Clipped at each edge.
        {"clipped left", -3, 1, 3, 1, {{0, 1}, {1, 1}, {2, 1}}},
        {"clipped right", 4, 2, 11, 2, {{4, 2}, {5, 2}, {6, 2}, {7, 2}}},
        {"clipped top", 2, -5, 2, 2, {{2, 0}, {2, 1}}},
        {"clipped bottom", 1, 2, 1, 9, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}},
        {"clipped at a corner", -2, -2, 3, 3, {{0, 0}, {1, 1}, {2, 2}}},
        {"shallow, clipped above and below", -1, -2, 9, 8, {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}},
        {"wholly outside", -100, -100, -1, 50, {}},
        {"beside the canvas", 8, 0, 8, 6, {}},
        // Far-off ends: only exact arithmetic finds the pixels of these.
        {"the whole 32-bit diagonal", small, small, big, big, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
        {"far-off, just past the half",
         small,
         0,
         big,
         1,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}},
        {"far-off, just short of the half",
         big,
         0,
         small,
         1,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        {"far-off, steep", 2, small, 3, big, {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        Canvas canvas(8, 6);
        const PixelBox box = RasterizeStroke(canvas.View(), line.x0, line.y0, line.x1, line.y1, pen);
        EXPECT_EQ(canvas.Lit(), line.pixels);
        EXPECT_TRUE(SameBox(box, BoxOf(line.pixels)));
    }
}

// A pixel buffer with a stride wider than its width: nothing lands in the padding.
TEST(RasterizeStroke, KeepsToTheRowsOfAStridedBuffer) {
    // Width 6 with a stride of 10 leaves columns 6 to 9 of each row as padding, and both strokes
    // run well past the width.
    std::vector<uint32_t> pixels(10 * 4, 0u);
    const PixelCanvas canvas = {pixels.data(), 6, 4, 10};
    RasterizeStroke(canvas, -5, 3, 20, 0, pen);
    RasterizeStroke(canvas, 5, -9, 5, 9, pen);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 6; x < 10; ++x) EXPECT_EQ(pixels[y * 10 + x], 0u) << x << "," << y;
    // The vertical stroke in column 5, the last within the width, still reaches row 3, so clipping
    // at the width kept the pixels inside it.
    EXPECT_EQ(pixels[3 * 10 + 5], pen);
}

// The definition, step by step, for lines short enough to walk: one pixel per step of the longer
// axis, the other coordinate rounded half toward the upper or left pixel.
std::set<Pixel> WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t width, int32_t height) {
    std::set<Pixel> lit;
    const int64_t dx = x1 - x0;
    const int64_t dy = y1 - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int64_t steps = xMajor ? std::abs(dx) : std::abs(dy);
    // n stops short of steps, so the end point is left out and a zero-length line lights nothing.
    for (int64_t n = 0; n < steps; ++n) {
        // x0 + n dx / steps and y0 + n dy / steps; the minor one rounded half down.
        const int64_t along = xMajor ? dx : dy;
        const int64_t across = xMajor ? dy : dx;
        // along / steps is +1 or -1, the direction along the major axis.
        const int64_t major = (xMajor ? x0 : y0) + n * (along / steps);
        // Adding steps - 1 before flooring by 2 * steps rounds n * across / steps half down: for
        // 0,0 to 4,2, n = 1 gives floor(7 / 8) = 0, so the tie at y = 0.5 takes the upper pixel.
        const int64_t minor = (xMajor ? y0 : x0) + FloorDivide(2 * n * across + steps - 1, 2 * steps);
        const int64_t x = xMajor ? major : minor;
        const int64_t y = xMajor ? minor : major;
        if (x >= 0 && x < width && y >= 0 && y < height) lit.insert({int32_t(x), int32_t(y)});
    }
    return lit;
}

TEST(RasterizeStroke, MatchesTheStepByStepDefinitionOnRandomLines) {
    // A fixed seed keeps the 4000 lines the same on every run; ends from -25 to 40 around a 17 x
    // 12 canvas make many lines clip or miss it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(-25, 40);
    for (int i = 0; i < 4000; ++i) {
        const int32_t x0 = coordinate(random), y0 = coordinate(random);
        const int32_t x1 = coordinate(random), y1 = coordinate(random);
        Canvas canvas(17, 12);
        const PixelBox box = RasterizeStroke(canvas.View(), x0, y0, x1, y1, pen);
        const std::set<Pixel> expected = WalkLine(x0, y0, x1, y1, 17, 12);
        ASSERT_EQ(canvas.Lit(), expected) << x0 << "," << y0 << " to " << x1 << "," << y1;
        ASSERT_TRUE(SameBox(box, BoxOf(expected)));
    }
}

// Lines with ends anywhere in the 32-bit range, against the definition evaluated at each column
// (or row) of the canvas in 128-bit arithmetic.
TEST(RasterizeStroke, MatchesTheDefinitionForFarOffEnds) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> anywhere(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> near(-40, 60);
    constexpr int32_t width = 31;
    constexpr int32_t height = 23;
    for (int i = 0; i < 3000; ++i) {
        // One end near the canvas, the other far; or both far, through the canvas's middle.
        int32_t x0 = anywhere(random), y0 = anywhere(random), x1, y1;
        if (i % 2 == 0) {
            x1 = near(random);
            y1 = near(random);
        } else {
            // Reflecting x0 through a point near the canvas makes that point the midpoint, so the
            // line passes near the canvas; draws whose reflection leaves the 32-bit range are
            // skipped.
            const int64_t farX = 2 * int64_t{near(random)} - x0;
            const int64_t farY = 2 * int64_t{near(random)} - y0;
            if (farX < INT32_MIN || farX > INT32_MAX || farY < INT32_MIN || farY > INT32_MAX) continue;
            x1 = static_cast<int32_t>(farX);
            y1 = static_cast<int32_t>(farY);
        }
        // Every other both-far line is drawn from its other end, covering the reversed direction.
        if (i % 4 == 1) std::swap(x0, x1), std::swap(y0, y1);
        Canvas canvas(width, height);
        RasterizeStroke(canvas.View(), x0, y0, x1, y1, pen);

        std::set<Pixel> expected;
        // 2 * n * across can reach about 2^65, beyond 64 bits, so the expectation is computed in
        // __int128.
        const __int128 dx = __int128{x1} - x0, dy = __int128{y1} - y0;
        const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
        const __int128 along = xMajor ? dx : dy, across = xMajor ? dy : dx;
        const __int128 steps = along < 0 ? -along : along;
        const __int128 a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
        // Instead of walking up to 2^32 steps, only the canvas's columns (or rows) are visited,
        // each mapped back to its step n.
        for (int32_t a = 0; a < (xMajor ? width : height); ++a) {
            const __int128 n = along < 0 ? a0 - a : a - a0;
            // Columns before the start, or at or past the end point, hold no pixel.
            if (n < 0 || n >= steps) continue;
            const __int128 num = 2 * n * across + steps - 1, den = 2 * steps;
            // Floor division is written out for negative numerators, since / truncates toward
            // zero.
            const __int128 b = b0 + (num >= 0 ? num / den : -((-num + den - 1) / den));
            if (b < 0 || b >= (xMajor ? height : width)) continue;
            expected.insert(xMajor ? Pixel{a, int32_t(b)} : Pixel{int32_t(b), a});
        }
        ASSERT_EQ(canvas.Lit(), expected) << x0 << "," << y0 << " to " << x1 << "," << y1;
    }
}

TEST(FloorMulAddDiv, IsExactWherePlain64BitArithmeticWouldOverflow) {
    std::mt19937_64 random(3);
    // Products of factors up to 2^35 reach 2^70, past int64_t, so only the 128-bit reference is
    // exact.
    std::uniform_int_distribution<int64_t> factor(-(int64_t{1} << 35), int64_t{1} << 35);
    std::uniform_int_distribution<int64_t> addend(-(int64_t{1} << 40), int64_t{1} << 40);
    std::uniform_int_distribution<int64_t> divisor(1, int64_t{1} << 36);
    for (int i = 0; i < 20000; ++i) {
        const int64_t a = factor(random), b = factor(random), c = addend(random);
        // Every third divisor is 1 to 7, giving quotients beyond int64_t's range.
        const int64_t d = i % 3 == 0 ? divisor(random) % 7 + 1 : divisor(random);
        const __int128 num = __int128{a} * b + c;
        __int128 expected = num >= 0 ? num / d : -((-num + d - 1) / d);
        // The reference is clamped the same way, so the result is expected saturated at plus or
        // minus wideResultLimit.
        expected = std::clamp<__int128>(expected, -wideResultLimit, wideResultLimit);
        ASSERT_EQ(FloorMulAddDiv(a, b, c, d), static_cast<int64_t>(expected))
            << a << " * " << b << " + " << c << " / " << d;
    }
}

}  // namespace
