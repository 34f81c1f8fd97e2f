/*
 * Joins strokes into polylines, one per strand, and packs the closed polylines into batches for
 * the sink. Stroke extends or cuts its strand's open polyline, Close moves a polyline into the
 * batch, and HandOn passes the batch on. Finish must follow the frame's last stroke, or the held
 * points are never handed on.
 */
#include "logo/stroke_polylines.h"

#include <algorithm>

#include "logo/stroke_on_canvas.h"

namespace {

PointBox BoxAround(PointBox box, PolylinePoint p) {
    return {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x), std::max(box.bottom, p.y)};
}

PointBox UniteBoxes(PointBox a, PointBox b) {
    return BoxAround(BoxAround(a, {b.left, b.top}), {b.right, b.bottom});
}

// Spans are taken in 64 bits, since right - left of two 32-bit coordinates can overflow.
bool SpansAtMost(PointBox box, int64_t span) {
    return int64_t{box.right} - box.left <= span && int64_t{box.bottom} - box.top <= span;
}

}  // namespace

StrokePolylines::StrokePolylines(PolylineSink& sink, int32_t width, int32_t height)
    : sink(sink), width(width), height(height) {
    batchPoints.reserve(maxBatchPoints);
}

void StrokePolylines::Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand strand) {
    if (!StrokeMayTouchCanvas(x0, y0, x1, y1, width, height)) return;
    OpenPolyline& polyline = open[static_cast<int>(strand)];
    const PolylinePoint start = {x0, y0};
    const PolylinePoint end = {x1, y1};
    // A stroke continues its strand only when it starts exactly at the last point kept.
    const bool continues = !polyline.points.empty() && polyline.points.back().x == x0 && polyline.points.back().y == y0;
    // A polyline that is full, or whose box would pass maxSpan, is cut as well, so a single
    // oversized stroke forms a polyline of its own.
    if (!continues || polyline.points.size() == maxBatchPoints || !SpansAtMost(BoxAround(polyline.box, end), maxSpan)) {
        // A polyline that is cut goes on from its last corner: the first part leaves that corner
        // out, the next one starts there.
        Close(polyline);
        polyline.points.push_back(start);
        polyline.box = {x0, y0, x0, y0};
    }
    polyline.points.push_back(end);
    polyline.box = BoxAround(polyline.box, end);
}

void StrokePolylines::Finish() {
    for (OpenPolyline& polyline : open) Close(polyline);
    HandOn();
}

void StrokePolylines::Close(OpenPolyline& polyline) {
    if (polyline.points.size() >= 2) {
        const PointBox united = batchCounts.empty() ? polyline.box : UniteBoxes(batchBox, polyline.box);
        // When the batch's point count or span would overflow, the held batch goes out first and
        // the polyline starts the next batch with its own box.
        if (batchPoints.size() + polyline.points.size() > maxBatchPoints || !SpansAtMost(united, maxSpan)) {
            HandOn();
            batchBox = polyline.box;
        } else {
            batchBox = united;
        }
        batchPoints.insert(batchPoints.end(), polyline.points.begin(), polyline.points.end());
        batchCounts.push_back(static_cast<uint32_t>(polyline.points.size()));
    }
    polyline.points.clear();
}

void StrokePolylines::HandOn() {
    if (batchCounts.empty()) return;
    sink.Polylines(batchPoints.data(), batchCounts.data(), static_cast<int32_t>(batchCounts.size()));
    batchPoints.clear();
    batchCounts.clear();
}
