#include "logo/stroke_raster.h"

#include <algorithm>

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

// Step n of a line (0 <= n < steps) lights the pixel at major coordinate a0 + direction * n and
// minor coordinate b0 + R(n), where R(n) = floor((2 n minor + steps - 1) / (2 steps)) is
// n * minor / steps rounded half down. The steps that land on the canvas form one range of n,
// found from the major axis directly and from the minor axis by solving R(n) >= lo and
// R(n) <= hi, which is possible because R is monotone.
PixelBox RasterizeStroke(const PixelCanvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour,
                         TileMarks* marks) {
    // A line whose ends both lie beyond one edge lights nothing: most far-off strokes end here.
    if ((x0 < 0 && x1 < 0) || (y0 < 0 && y1 < 0) || (x0 >= canvas.width && x1 >= canvas.width) ||
        (y0 >= canvas.height && y1 >= canvas.height)) {
        return emptyBox;
    }
    const int64_t dx = int64_t{x1} - x0;
    const int64_t dy = int64_t{y1} - y0;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const int64_t major = xMajor ? dx : dy;
    const int64_t minor = xMajor ? dy : dx;
    const int64_t steps = major < 0 ? -major : major;
    if (steps == 0 || canvas.width <= 0 || canvas.height <= 0) return emptyBox;
    const int64_t direction = major < 0 ? -1 : 1;
    const int64_t a0 = xMajor ? x0 : y0;
    const int64_t b0 = xMajor ? y0 : x0;
    const int64_t majorLimit = xMajor ? canvas.width : canvas.height;
    const int64_t minorLimit = xMajor ? canvas.height : canvas.width;

    int64_t first = 0;
    int64_t last = steps - 1;
    // With both ends on the canvas every step lands on it; otherwise the steps are cut to the
    // canvas, first along the major axis, then along the minor one.
    const bool bothEndsOn = x0 >= 0 && x1 >= 0 && y0 >= 0 && y1 >= 0 && x0 < canvas.width && x1 < canvas.width &&
                            y0 < canvas.height && y1 < canvas.height;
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

    const int64_t stride = canvas.stride;
    const int64_t majorStep = xMajor ? direction : direction * stride;
    const int64_t minorStep = xMajor ? stride : 1;
    uint32_t* pixel = canvas.pixels + (xMajor ? b * stride + a : a * stride + b);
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
            *pixel = colour;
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
