#pragma once
#include <cstdint>
#include <vector>

#include "logo/curve_rows.h"

// A corner of a polyline: two 32-bit coordinates, x first (the layout of a Win32 POINT).
struct PolylinePoint {
    int32_t x;
    int32_t y;
};

// Receives polylines in batches: polyline i has counts[i] points (at least 2), and the polylines'
// points follow one another in `points`.
struct PolylineSink {
    virtual void Polylines(const PolylinePoint* points, const uint32_t* counts, int32_t polylines) = 0;
};

// The box of a set of points, the far sides included.
struct PointBox {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Joins a frame's strokes into polylines, one strand at a time: a stroke that starts where the
// open polyline of its strand ends continues it. A polyline lights, segment by segment, the pixels
// that the segment lights as a stroke: each segment leaves out its own end, and the next segment
// starts there. With one pen that copies its colour, the polylines therefore light exactly the
// pixels of the strokes, in any order. Strokes that cannot light a pixel of the width x height
// canvas are left out (StrokeMayTouchCanvas): the Windows 95 family's GDI keeps only 16 bits of a
// coordinate, so a far-off stroke would wrap onto the screen as a stray line.
//
// Two limits of the Windows 95 family's GDI bound a batch: it ignores the points of a call beyond
// 16K, and its display engine faults on a line whose ends lie more than 32767 apart along an axis.
// So a batch holds at most maxBatchPoints points, and the box of its points spans at most maxSpan
// along each axis, unless a single stroke spans more (which it then draws alone, as one stroke).
class StrokePolylines : public StrokeSink {
public:
    static constexpr uint32_t maxBatchPoints = 4096;
    static constexpr int64_t maxSpan = 32767;

    StrokePolylines(PolylineSink& sink, int32_t width, int32_t height);
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand strand) override;
    // Hands on every polyline still held; called after the frame's last stroke.
    void Finish();

private:
    struct OpenPolyline {
        std::vector<PolylinePoint> points;
        PointBox box;
    };

    void Close(OpenPolyline& polyline);
    void HandOn();

    PolylineSink& sink;
    int32_t width;
    int32_t height;
    OpenPolyline open[strandCount];
    std::vector<PolylinePoint> batchPoints;
    std::vector<uint32_t> batchCounts;
    PointBox batchBox = {};
};
