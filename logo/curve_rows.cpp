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

// The strands that run through the rows come first; the rungs follow.
constexpr int strandsThroughRows = static_cast<int>(Strand::rung);

struct StrokeEnd {
    int32_t x;
    int32_t y;
};

// One row's point. The unrotated point's distance from the centre is kept by the turn and by the
// mirror; the turned point and its displaced copies, rounded to 32-bit floats, are computed once a
// stroke needs them, and with them the stroke ends of every strand at this point: a row's strokes
// end where the next row's start, so each end is truncated once.
struct RowPoint {
    double rowValue;
    float unrotatedX;
    double radius;
    bool turned;
    FloatPoint at;
    FloatPoint plus;
    FloatPoint minus;
    StrokeEnd ends[strandsThroughRows];  // by strand
    StrokeEnd mirroredMinus;             // the mirrored rung's ends: the displaced points mirrored
    StrokeEnd mirroredPlus;              // without the drift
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

    // The mirrored displaced ends are formed from the rounded displaced points; dx and dy hold
    // 32-bit values, so the doubled drift is exact in double precision.
    const double w = g.w;
    const double h = g.h;
    const double dx = g.dx;
    const double dy = g.dy;
    const auto end = [](double x, double y) { return StrokeEnd{TruncateCoordinate(x), TruncateCoordinate(y)}; };
    p.ends[static_cast<int>(Strand::curve)] = end(p.at.x, p.at.y);
    p.ends[static_cast<int>(Strand::curveMirror)] = end(w - p.at.x, h - p.at.y);
    p.ends[static_cast<int>(Strand::plus)] = end(p.plus.x, p.plus.y);
    p.ends[static_cast<int>(Strand::plusMirror)] = end(w - p.plus.x + 2.0 * dx, h - p.plus.y + 2.0 * dy);
    p.ends[static_cast<int>(Strand::minus)] = end(p.minus.x, p.minus.y);
    p.ends[static_cast<int>(Strand::minusMirror)] = end(w - p.minus.x - 2.0 * dx, h - p.minus.y - 2.0 * dy);
    p.mirroredMinus = end(w - p.minus.x, h - p.minus.y);
    p.mirroredPlus = end(w - p.plus.x, h - p.plus.y);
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

void Stroke(StrokeSink& sink, Strand strand, StrokeEnd from, StrokeEnd to) {
    sink.Stroke(from.x, from.y, to.x, to.y, strand);
}

void StrandStroke(StrokeSink& sink, Strand strand, const RowPoint& p, const RowPoint& q) {
    const int i = static_cast<int>(strand);
    Stroke(sink, strand, p.ends[i], q.ends[i]);
}

void TraceRow(StrokeSink& sink, const RowPoint& p, const RowPoint& q, RowReach reach) {
    if (reach.curve) {
        StrandStroke(sink, Strand::curve, p, q);
        StrandStroke(sink, Strand::curveMirror, p, q);
    }
    if (reach.displaced) {
        StrandStroke(sink, Strand::plus, p, q);
        StrandStroke(sink, Strand::plusMirror, p, q);
        StrandStroke(sink, Strand::minus, p, q);
        StrandStroke(sink, Strand::minusMirror, p, q);
    }
    if (reach.rungs) {
        Stroke(sink, Strand::rung, q.ends[static_cast<int>(Strand::minus)], q.ends[static_cast<int>(Strand::plus)]);
        Stroke(sink, Strand::rungMirror, q.mirroredMinus, q.mirroredPlus);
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
        TraceRow(sink, p, q, reach);
        ++rows;
        if (!(q.unrotatedX < limit)) break;
        if (rows + 1 > visibleRows || rows + 1 > rowCap) break;
        p = q;
        rowValue += 1.0;
        q = MakeRowPoint(g, rowValue);
    }
    return rows;
}
