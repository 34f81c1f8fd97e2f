#pragma once
#include <cstdint>

#include "logo/animation_state.h"

// The eight strokes of a row each belong to a strand: the curve, its mirror through the centre, the
// copies displaced by +drift and -drift and their mirrors, and the two rungs. A strand's stroke
// starts where the same strand's stroke of the row before ended, when that row drew one; the rungs
// never join (each row's rung starts at a point of its own).
enum class Strand : uint8_t { curve, curveMirror, plus, plusMirror, minus, minusMirror, rung, rungMirror };
inline constexpr int strandCount = 8;

// Receives the strokes of a frame in drawing order. Each stroke is a one-pixel line from the first
// end to the second, the second end itself excluded.
struct StrokeSink {
    virtual void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand strand) = 0;
};

// The unrotated curve abscissa of row value rowValue: with t = scale * rowValue - halfHeight,
// halfWidth + 0.0008 t^3 - 2.4 t, rounded to a 32-bit float.
float CurveAbscissa(float scale, double rowValue, int32_t halfWidth, int32_t halfHeight);

// Which strokes of a frame reach the sink.
enum class StrokeSelection {
    all,             // every stroke, eight per row
    mayTouchCanvas,  // those that may light a pixel of the canvas: the others are left out
                     // before their points are turned, which is most of the work of a row
};

// Hands the strokes of one frame on a width x height canvas to the sink, eight per row (the
// curve, its mirror through the centre, each displaced by +drift and -drift, and the two rungs
// across the displaced copies), with the state's scale, drift and angle. The rows run from the
// row below the centre until the unrotated abscissa reaches width - margin, and stop early once
// they can no longer touch the canvas. Returns the number of rows.
int32_t TraceCurveRows(const AnimationState& state, float margin, int32_t width, int32_t height, StrokeSink& sink,
                       StrokeSelection selection = StrokeSelection::all);
