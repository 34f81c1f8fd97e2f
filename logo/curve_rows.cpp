#include "logo/curve_rows.h"

#include <algorithm>
#include <cmath>

#include "logo/double_precision.h"
#include "logo/rotate_about_centre.h"
#include "logo/truncate_coordinate.h"

namespace {

// What every row of a frame shares.
struct FrameGeometry {
    const AnimationState& state;
    int32_t width;
    int32_t height;
    double w;
    double h;
    double dx;  // the drift
    double dy;
    double cx;  // the centre of the turn and of the mirror
    double cy;
    double driftLength;   // |(dx, dy)|
    double halfDiagonal;  // every pixel of the canvas lies within this distance of the centre
};

// One row's point. The unrotated point's distance from the centre is kept by the turn and by the
// mirror; the turned point and its displaced copies, rounded to 32-bit floats, are computed once a
// stroke needs them.
struct RowPoint {
    double rowValue;
    float unrotatedX;
    double radius;
    bool turned;
    FloatPoint at;
    FloatPoint plus;
    FloatPoint minus;
};

RowPoint MakeRowPoint(const FrameGeometry& g, double rowValue) {
    RowPoint p = {};
    p.rowValue = rowValue;
    p.unrotatedX = CurveAbscissa(g.state.scale, rowValue, g.width / 2, g.height / 2);
    const double ox = p.unrotatedX - g.cx;
    const double oy = rowValue - g.cy;
    p.radius = std::sqrt(ox * ox + oy * oy);
    return p;
}

void TurnRowPoint(const FrameGeometry& g, RowPoint& p) {
    if (p.turned) return;
    p.at = {p.unrotatedX, static_cast<float>(p.rowValue)};
    RotateAboutCentre(p.at, static_cast<float>(g.width), static_cast<float>(g.height), g.state.angle);
    p.plus = {RoundToFloat(p.at.x + g.dx), RoundToFloat(p.at.y + g.dy)};
    p.minus = {RoundToFloat(p.at.x - g.dx), RoundToFloat(p.at.y - g.dy)};
    p.turned = true;
}

double DistanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax;
    const double vy = by - ay;
    const double length2 = vx * vx + vy * vy;
    double s = length2 > 0.0 ? ((px - ax) * vx + (py - ay) * vy) / length2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    const double ex = ax + s * vx - px;
    const double ey = ay + s * vy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// Which strokes of a row may touch the canvas: the curve and its mirror, the four displaced
// copies, the two rungs.
struct RowReach {
    bool curve;
    bool displaced;
    bool rungs;
};

// Every stroke of a row is the unrotated segment from p to q (or, for the rungs, the point q)
// turned about the centre, possibly mirrored through it, and moved by 0, +drift or -drift. Turn and
// mirror keep distances from the centre, so the unrotated figures bound how near a stroke comes:
// the curve's stroke exactly as near as the unrotated segment, a displaced one no nearer than that
// less the drift, nor than the drift less the farther end's radius, a rung no nearer than q's
// radius less the drift. A stroke that stays farther than the half diagonal (plus what rounding,
// truncation and rasterizing add) cannot light a pixel of the canvas. Anything not finite may.
RowReach ReachOfRow(const FrameGeometry& g, const RowPoint& p, const RowPoint& q) {
    const double segment = DistanceToSegment(g.cx, g.cy, p.unrotatedX, p.rowValue, q.unrotatedX, q.rowValue);
    const double farEnd = std::max(p.radius, q.radius);
    if (!std::isfinite(segment) || !std::isfinite(farEnd) || !std::isfinite(g.driftLength)) return {true, true, true};
    const double slack = 6.0 + 1e-6 * (farEnd + g.driftLength + g.w + g.h);
    const double reach = g.halfDiagonal + slack;
    return {segment <= reach, std::max(segment - g.driftLength, g.driftLength - farEnd) <= reach,
            q.radius - g.driftLength <= reach};
}

void Stroke(StrokeSink& sink, double x0, double y0, double x1, double y1) {
    sink.Stroke(TruncateCoordinate(x0), TruncateCoordinate(y0), TruncateCoordinate(x1), TruncateCoordinate(y1));
}

void TraceRow(StrokeSink& sink, const RowPoint& p, const RowPoint& q, const FrameGeometry& g, RowReach reach) {
    // The mirrored displaced ends are formed from the rounded displaced points; dx and dy hold
    // 32-bit values, so the doubled drift is exact in double precision.
    const double w = g.w;
    const double h = g.h;
    const double dx = g.dx;
    const double dy = g.dy;
    if (reach.curve) {
        Stroke(sink, p.at.x, p.at.y, q.at.x, q.at.y);
        Stroke(sink, w - p.at.x, h - p.at.y, w - q.at.x, h - q.at.y);
    }
    if (reach.displaced) {
        Stroke(sink, p.plus.x, p.plus.y, q.plus.x, q.plus.y);
        Stroke(sink, w - p.plus.x + 2.0 * dx, h - p.plus.y + 2.0 * dy, w - q.plus.x + 2.0 * dx,
               h - q.plus.y + 2.0 * dy);
        Stroke(sink, p.minus.x, p.minus.y, q.minus.x, q.minus.y);
        Stroke(sink, w - p.minus.x - 2.0 * dx, h - p.minus.y - 2.0 * dy, w - q.minus.x - 2.0 * dx,
               h - q.minus.y - 2.0 * dy);
    }
    if (reach.rungs) {
        Stroke(sink, q.minus.x, q.minus.y, q.plus.x, q.plus.y);
        Stroke(sink, w - q.minus.x, h - q.minus.y, w - q.plus.x, h - q.plus.y);
    }
}

}  // namespace

float CurveAbscissa(float scale, double rowValue, int32_t halfWidth, int32_t halfHeight) {
    const DoublePrecisionScope doublePrecision;
    const double t = static_cast<double>(scale) * rowValue - halfHeight;
    return RoundToFloat(halfWidth - ((t * t * t) * 0.0004 - (t * 3000) * 0.0004) * (-2.0));
}

int32_t TraceCurveRows(const AnimationState& state, float margin, int32_t width, int32_t height, StrokeSink& sink,
                       StrokeSelection selection) {
    const DoublePrecisionScope doublePrecision;
    const double w = width;
    const double h = height;
    const double dx = state.driftX;
    const double dy = state.driftY;
    const FrameGeometry g = {state,
                             width,
                             height,
                             w,
                             h,
                             dx,
                             dy,
                             w * 0.5,
                             h * 0.5,
                             std::sqrt(dx * dx + dy * dy),
                             std::sqrt(w * w + h * h) / 2.0};

    const double limit = w - static_cast<double>(margin);
    double rowValue = height / 2 + 1;
    RowPoint q = MakeRowPoint(g, rowValue);
    TurnRowPoint(g, q);  // the first row is tested turned
    if (!(q.at.x < limit)) return 0;

    // Row k (k = 1 first) joins two points whose unrotated y is at least hH + k - 1, so its whole
    // segment lies at least k - 1.5 from the centre (H/2 <= hH + 0.5). Rotation and mirroring keep
    // that distance, the drift moves it by at most sqrt(2)|drift|, truncation and rasterizing by
    // less than 2.5: once k > halfDiagonal + 1.415|drift| + 4 no row can touch the canvas. A frame
    // never has more than width + height + 16 rows, whatever the settings.
    const double visibleRows = g.halfDiagonal + 1.415 * std::max(std::fabs(dx), std::fabs(dy)) + 4.0;
    const int64_t rowCap = int64_t{width} + int64_t{height} + 16;
    if (rowCap < 1) return 0;

    RowPoint p = q;
    int32_t rows = 0;
    for (;;) {
        const RowReach reach = selection == StrokeSelection::all ? RowReach{true, true, true} : ReachOfRow(g, p, q);
        if (reach.curve || reach.displaced) TurnRowPoint(g, p);
        if (reach.curve || reach.displaced || reach.rungs) TurnRowPoint(g, q);
        TraceRow(sink, p, q, g, reach);
        ++rows;
        if (!(q.unrotatedX < limit)) break;
        if (rows + 1 > visibleRows || rows + 1 > rowCap) break;
        p = q;
        rowValue += 1.0;
        q = MakeRowPoint(g, rowValue);
    }
    return rows;
}
