#include "logo/stroke_raster.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "logo/tile_marks.h"
#include "logo/wide_arithmetic.h"

bool IsEmptyBox(const PixelBox& box) {
    return box.right <= box.left || box.bottom <= box.top;
}

PixelBox UniteBoxes(const PixelBox& a, const PixelBox& b) {
    if (IsEmptyBox(a)) return b;
    if (IsEmptyBox(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

namespace {

// Sets the bits from `from` to `to` (excluded) of a row of bits to 0.
void ClearBits(uint8_t* row, int64_t from, int64_t to) {
    if (from >= to) return;
    const int64_t firstByte = from >> 3;
    const int64_t lastByte = (to - 1) >> 3;
    const uint32_t keepLow = (1u << (from & 7)) - 1u;          // bits before `from` in its byte
    const uint32_t keepHigh = ~((2u << ((to - 1) & 7)) - 1u);  // bits from `to` on in its byte
    if (firstByte == lastByte) {
        row[firstByte] = static_cast<uint8_t>(row[firstByte] & (keepLow | keepHigh));
        return;
    }
    row[firstByte] = static_cast<uint8_t>(row[firstByte] & keepLow);
    std::memset(row + firstByte + 1, 0, static_cast<size_t>(lastByte - firstByte - 1));
    row[lastByte] = static_cast<uint8_t>(row[lastByte] & keepHigh);
}

// Step n of a line (0 <= n < steps) lights the pixel at major coordinate a0 + direction * n and
// minor coordinate b0 + R(n), where R(n) = floor((2 n minor + steps - 1) / (2 steps)) is
// n * minor / steps rounded half down. The steps that land on the canvas form one range of n,
// found from the major axis directly and from the minor axis by solving R(n) >= lo and
// R(n) <= hi, which is possible because R is monotone.
// `plot` lights the pixel at an offset from the canvas's first pixel, counted in pixels: `stride`
// a row.
template <class Plot>
PixelBox RasterizeOn(int32_t width, int32_t height, int64_t stride, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                     TileMarks* marks, Plot plot) {
    // A line whose ends both lie beyond one edge lights nothing: most far-off strokes end here.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= width && x1 >= width) || (y0 >= height && y1 >= height)) {
        return emptyBox;
    }
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    const int64_t steps = major < 0 ? -major : major;
    if (steps == 0 || width <= 0 || height <= 0) return emptyBox;
    const int64_t direction = major < 0 ? -1 : 1;
    const int64_t a0 = xMajor ? x0 : y0;
    const int64_t b0 = xMajor ? y0 : x0;
    const int64_t majorLimit = xMajor ? width : height;
    const int64_t minorLimit = xMajor ? height : width;

    int64_t first = 0;
    int64_t last = steps - 1;
    // With both ends on the canvas every step lands on it; otherwise the steps are cut to the
    // canvas, first along the major axis, then along the minor one.
    const bool bothEndsOn =
        x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0 && x0 < width && x1 < width && y0 < height && y1 < height;
    if (!bothEndsOn) {
        if (direction > 0) {
            first = std::max(first, -a0);
            last = std::min(last, majorLimit - 1 - a0);
        } else {
            first = std::max(first, a0 - (majorLimit - 1));
            last = std::min(last, a0);
        }
        if (first > last) return emptyBox;

        if (minor == 0) {
            if (b0 < 0 || b0 >= minorLimit) return emptyBox;
        } else {
            // |R(n)| <= steps, so bounds beyond that are clamped to a value that decides the same.
            const int64_t lo = std::clamp(-b0, -steps - 1, steps + 1);
            const int64_t hiPlusOne = std::clamp(minorLimit - b0, -steps - 1, steps + 1);
            const int64_t twiceMinor = 2 * (minor < 0 ? -minor : minor);
            // R(n) >= lo and R(n) <= hi turned into bounds on n; which is the lower one depends on
            // the sign of the slope.
            const int64_t fromLo = FloorMulAddDiv(steps, -2 * lo, steps - 1, twiceMinor);
            const int64_t fromHi = FloorMulAddDiv(steps, 2 * hiPlusOne, -steps, twiceMinor);
            if (minor > 0) {
                first = std::max(first, -fromLo);
                last = std::min(last, fromHi);
            } else {
                first = std::max(first, -fromHi);
                last = std::min(last, fromLo);
            }
            if (first > last) return emptyBox;
        }
    }

    // The first pixel exactly; then the minor coordinate follows with a remainder kept in
    // [0, 2 steps). The remainder is formed in wrapping arithmetic: its true value is small.
    const int64_t twiceSteps = 2 * steps;
    const int64_t rowOffset = first == 0 ? 0 : FloorMulAddDiv(2 * first, minor, steps - 1, twiceSteps);
    int64_t remainder = static_cast<int64_t>(static_cast<uint64_t>(2 * first) * static_cast<uint64_t>(minor) +
                                             static_cast<uint64_t>(steps - 1) -
                                             static_cast<uint64_t>(twiceSteps) * static_cast<uint64_t>(rowOffset));
    const int64_t a = a0 + direction * first;
    const int64_t b = b0 + rowOffset;

    const int64_t majorStep = xMajor ? direction : direction * stride;
    const int64_t minorStep = xMajor ? stride : 1;
    int64_t pixel = xMajor ? b * stride + a : a * stride + b;
    int64_t minorMoves = 0;
    // A line whose minor coordinate falls counts its remainder from the other end, so that either
    // way the remainder grows by twice |minor| a step and one test finds the minor move.
    const int64_t minorDirection = minor < 0 ? -1 : 1;
    const int64_t twiceAbsMinor = 2 * minor * minorDirection;
    const int64_t minorMove = minorStep * minorDirection;
    if (minor < 0) remainder = twiceSteps - 1 - remainder;
    // One step along the major axis; the minor coordinate follows the remainder.
    const auto step = [&] {
        pixel += majorStep;
        remainder += twiceAbsMinor;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            pixel += minorMove;
            minorMoves += minorDirection;
        }
    };
    // Drawn in runs that end where the major coordinate leaves a tile, so that each run marks the
    // box of its pixels in the tiles it lit; without marks, in one run.
    int64_t n = first;
    for (;;) {
        int64_t runLast = last;
        if (marks != nullptr) {
            const int64_t at = a0 + direction * n;
            const int64_t tileEdge = direction > 0 ? (at | (tileSize - 1)) : (at & ~int64_t{tileSize - 1});
            runLast = std::min(last, n + (tileEdge - at) * direction);
        }
        const int64_t runMajor = a0 + direction * n;
        const int64_t runMinor = b + minorMoves;
        for (;; ++n) {
            plot(pixel);
            if (n == runLast) break;
            step();
        }
        if (marks != nullptr) {
            const int64_t endMajor = a0 + direction * n;
            const int64_t endMinor = b + minorMoves;
            const int32_t majorLow = static_cast<int32_t>(std::min(runMajor, endMajor));
            const int32_t majorHigh = static_cast<int32_t>(std::max(runMajor, endMajor));
            const int32_t minorLow = static_cast<int32_t>(std::min(runMinor, endMinor));
            const int32_t minorHigh = static_cast<int32_t>(std::max(runMinor, endMinor));
            MarkStrokeRun(*marks, xMajor, majorLow, majorHigh, minorLow, minorHigh);
        }
        if (n == last) break;
        ++n;
        step();
    }
    const int64_t aLast = a0 + direction * last;
    const int64_t bLast = b + minorMoves;
    const int64_t majorLow = std::min(a, aLast);
    const int64_t majorHigh = std::max(a, aLast) + 1;
    const int64_t minorLow = std::min(b, bLast);
    const int64_t minorHigh = std::max(b, bLast) + 1;
    if (xMajor) {
        return {static_cast<int32_t>(majorLow), static_cast<int32_t>(minorLow), static_cast<int32_t>(majorHigh),
                static_cast<int32_t>(minorHigh)};
    }
    return {static_cast<int32_t>(minorLow), static_cast<int32_t>(majorLow), static_cast<int32_t>(minorHigh),
            static_cast<int32_t>(majorHigh)};
}

}  // namespace

PixelBox RasterizeStroke(const PixelCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour,
                         TileMarks* marks) {
    uint32_t* pixels = canvas.pixels;
    return RasterizeOn(canvas.width, canvas.height, canvas.stride, x0, y0, x1, y1, marks,
                       [pixels, colour](int64_t at) { pixels[at] = colour; });
}

PixelBox RasterizeStroke(const BitCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TileMarks* marks) {
    uint8_t* bytes = canvas.bytes;
    const int64_t left = canvas.left;
    return RasterizeOn(canvas.width, canvas.height, int64_t{canvas.strideBytes} * 8, x0, y0, x1, y1, marks,
                       [bytes, left](int64_t at) {
                           at += left;
                           bytes[at >> 3] = static_cast<uint8_t>(bytes[at >> 3] | 1u << (at & 7));
                       });
}

void ClearBitBox(const BitCanvas& canvas, const PixelBox& box) {
    if (IsEmptyBox(box)) return;
    for (int32_t y = box.top; y < box.bottom; ++y) {
        ClearBits(canvas.bytes + static_cast<int64_t>(y) * canvas.strideBytes, int64_t{canvas.left} + box.left,
                  int64_t{canvas.left} + box.right);
    }
}

void PaintBitBoxes(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, std::span<const PixelBox> boxes) {
    // Each byte of bits becomes eight pixels copied from a table of all 256, made anew when the
    // colour changes (all 0 to begin with: the table of black).
    static thread_local uint32_t patterns[256][8];
    static thread_local uint32_t patternColour = 0;
    if (patternColour != colour) {
        for (uint32_t bits = 0; bits < 256; ++bits) {
            for (uint32_t k = 0; k < 8; ++k) patterns[bits][k] = colour & (0u - (bits >> k & 1u));
        }
        patternColour = colour;
    }
    for (const PixelBox& box : boxes) {
        for (int32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* bits = from.bytes + static_cast<int64_t>(y) * from.strideBytes;
            uint32_t* pixel = to.pixels + static_cast<int64_t>(y) * to.stride + box.left;
            const int64_t end = int64_t{from.left} + box.right;
            for (int64_t x = int64_t{from.left} + box.left; x < end;) {
                const int64_t byteStart = x & ~int64_t{7};
                const uint32_t* pattern = patterns[bits[x >> 3]];
                if (x == byteStart && x + 8 <= end) {
                    std::memcpy(pixel, pattern, 8 * sizeof(uint32_t));
                    pixel += 8;
                    x += 8;
                    continue;
                }
                const int64_t stop = std::min(end, byteStart + 8);
                for (; x < stop; ++x) *pixel++ = pattern[x - byteStart];
            }
        }
    }
}

void PaintBitBox(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, const PixelBox& box) {
    if (!IsEmptyBox(box)) PaintBitBoxes(from, colour, to, std::span<const PixelBox>(&box, 1));
}
