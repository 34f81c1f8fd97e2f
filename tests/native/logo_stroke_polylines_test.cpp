/*
 * Checks that StrokePolylines joins, cuts and filters strokes into batched polylines without
 * losing, adding or repeating a segment. Strokes go in through Stroke, and by the time Finish
 * returns the batches have come out through a PolylineSink. RecordingPolylines captures each batch
 * and checks its span, while SurfaceStrokes filters the same strokes with StrokeMayTouchCanvas to
 * give the expected set. Results are compared as sorted segments or sorted polyline text, so the
 * order in which polylines arrive does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "logo/animation_state.h"
#include "logo/curve_rows.h"
#include "logo/stroke_on_canvas.h"
#include "logo/stroke_polylines.h"

namespace {

using Segment = std::array<int32_t, 4>;  // x0, y0, x1, y1

// Every polyline as its list of points, and how many points each batch held; checks that a batch
// spans no more than the Windows 95 family draws, unless it is a single stroke.
struct RecordingPolylines : PolylineSink {
    std::vector<uint32_t> batchPoints;
    std::vector<std::vector<PolylinePoint>> polylines;
    // Points arrive flattened, counts[i] per polyline, one after another, so total is the offset
    // of the next polyline and finally the batch's point count.
    void Polylines(const PolylinePoint* points, const uint32_t* counts, int32_t count) override {
        uint32_t total = 0;
        for (int32_t i = 0; i < count; ++i) {
            polylines.emplace_back(points + total, points + total + counts[i]);
            total += counts[i];
        }
        batchPoints.push_back(total);
        const auto [left, right] =
            std::minmax_element(points, points + total, [](auto a, auto b) { return a.x < b.x; });
        const auto [top, bottom] =
            std::minmax_element(points, points + total, [](auto a, auto b) { return a.y < b.y; });
        // From INT32_MIN to INT32_MAX is 2^32 - 1, which overflows int32_t, so the differences are
        // taken in 64 bits.
        const int64_t span = std::max(int64_t{right->x} - left->x, int64_t{bottom->y} - top->y);
        // A two-point batch is a single stroke and may span any distance; larger batches must keep
        // within maxSpan.
        if (total > 2) {
            EXPECT_LE(span, StrokePolylines::maxSpan);
        }
    }
    // A polyline of n points gives n - 1 segments in their drawn direction; sorting takes polyline
    // boundaries and batch order out of the comparison.
    std::vector<Segment> SortedSegments() const {
        std::vector<Segment> segments;
        for (const auto& polyline : polylines) {
            for (size_t k = 1; k < polyline.size(); ++k) {
                segments.push_back({polyline[k - 1].x, polyline[k - 1].y, polyline[k].x, polyline[k].y});
            }
        }
        std::sort(segments.begin(), segments.end());
        return segments;
    }
};

// The strokes that may touch the canvas, sorted.
struct SurfaceStrokes : StrokeSink {
    int32_t width;
    int32_t height;
    std::vector<Segment> strokes;
    SurfaceStrokes(int32_t w, int32_t h) : width(w), height(h) {}
    // The strand is ignored; a stroke is expected exactly when StrokeMayTouchCanvas accepts it for
    // this width and height.
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        if (StrokeMayTouchCanvas(x0, y0, x1, y1, width, height)) strokes.push_back({x0, y0, x1, y1});
    }
};

struct Stroke {
    Segment ends;
    Strand strand;
};

// Small sequences of strokes on a 100 x 100 canvas and the polylines they make.
TEST(StrokePolylinesTest, JoinsAStrandsStrokesWhereOneStartsAtTheLastEnd) {
    // In the fourth case the stroke from (-3, 200) to (-4000, 300) lies wholly left of the canvas,
    // so it is dropped and (-4000, 300) starts a new chain; in the last, going from -30000 to
    // 30000 would span 60000 > 32767, so the chain is cut at (5, 5), which both parts hold.
    const struct {
        const char* name;
        std::vector<Stroke> strokes;
        std::vector<std::vector<PolylinePoint>> polylines;
    } cases[] = {
        {"a strand's chain",
         {{{1, 1, 5, 2}, Strand::curve}, {{5, 2, 9, 4}, Strand::curve}, {{9, 4, 9, 4}, Strand::curve}},
         {{{1, 1}, {5, 2}, {9, 4}, {9, 4}}}},
        {"a gap starts a new polyline",
         {{{1, 1, 5, 2}, Strand::plus}, {{6, 2, 9, 4}, Strand::plus}},
         {{{1, 1}, {5, 2}}, {{6, 2}, {9, 4}}}},
        {"strands interleave, each joined on its own (a rung starting at a strand's end too)",
         {{{1, 1, 2, 2}, Strand::minus},
          {{1, 1, 2, 2}, Strand::plus},
          {{2, 2, 7, 7}, Strand::rung},
          {{2, 2, 3, 3}, Strand::minus},
          {{2, 2, 3, 3}, Strand::plus}},
         {{{1, 1}, {2, 2}, {3, 3}}, {{1, 1}, {2, 2}, {3, 3}}, {{2, 2}, {7, 7}}}},
        {"a stroke beyond the canvas is left out and breaks the chain",
         {{{1, 1, 5, 2}, Strand::curve},
          {{5, 2, -3, 200}, Strand::curve},
          {{-3, 200, -4000, 300}, Strand::curve},
          {{-4000, 300, 50, 50}, Strand::curve},
          {{50, 50, 60, 60}, Strand::curve}},
         {{{1, 1}, {5, 2}, {-3, 200}}, {{-4000, 300}, {50, 50}, {60, 60}}}},
        {"a chain is cut where it would span more than 32767",
         {{{-30000, 5, 5, 5}, Strand::minusMirror},
          {{5, 5, 30000, 5}, Strand::minusMirror},
          {{30000, 5, 2, 7}, Strand::minusMirror}},
         {{{-30000, 5}, {5, 5}}, {{5, 5}, {30000, 5}, {2, 7}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPolylines recorded;
        StrokePolylines polylines(recorded, 100, 100);
        for (const Stroke& s : c.strokes) polylines.Stroke(s.ends[0], s.ends[1], s.ends[2], s.ends[3], s.strand);
        polylines.Finish();
        std::vector<std::string> got;
        std::vector<std::string> want;
        const auto text = [](const std::vector<PolylinePoint>& polyline) {
            std::string t;
            for (const PolylinePoint& p : polyline) t += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
            return t;
        };
        for (const auto& p : recorded.polylines) got.push_back(text(p));
        for (const auto& p : c.polylines) want.push_back(text(p));
        // Polylines of different strands may reach the sink in any order, hence sorted text on
        // both sides.
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
}

// A chain longer than a batch is cut at a corner that both parts hold, and no batch holds more
// than maxBatchPoints points.
TEST(StrokePolylinesTest, CutsLongChainsIntoBatchesWithoutLosingASegment) {
    // Stroke i runs from (i % 100, i / 100) to the next such point, so the curveMirror strokes
    // form one unbroken chain of 3 * maxBatchPoints + 1 points.
    RecordingPolylines recorded;
    StrokePolylines polylines(recorded, 100, 1000);
    const int32_t strokes = 3 * StrokePolylines::maxBatchPoints;
    std::vector<Segment> expected;
    for (int32_t i = 0; i < strokes; ++i) {
        const Segment s = {i % 100, i / 100, (i + 1) % 100, (i + 1) / 100};
        expected.push_back(s);
        polylines.Stroke(s[0], s[1], s[2], s[3], Strand::curveMirror);
        // Each rung belongs to another strand, so it does not break the curve chain, and it starts
        // away from the previous rung's end at (50, 50), so rungs mostly stand alone.
        polylines.Stroke(s[0], s[1], 50, 50, Strand::rung);
        expected.push_back({s[0], s[1], 50, 50});
    }
    polylines.Finish();
    std::sort(expected.begin(), expected.end());
    // The chain alone needs more than three batches, so at least four must be sent; matching
    // sorted segments show that no cut dropped or repeated a segment.
    EXPECT_EQ(recorded.SortedSegments(), expected);
    EXPECT_GE(recorded.batchPoints.size(), 4u);
    for (uint32_t points : recorded.batchPoints) EXPECT_LE(points, StrokePolylines::maxBatchPoints);
}

// Whole frames, some reaching far beyond the canvas: the polylines' segments are the strokes that
// may touch the canvas, each once. A frame wholly on the canvas is six polylines through every
// row, and one a rung.
TEST(StrokePolylinesTest, AFramesPolylinesHoldExactlyItsStrokesOnTheSurface) {
    const struct {
        const char* name;
        SaverSettings settings;
        int32_t frames;
        int32_t width;
        int32_t height;
        bool whollyOnSurface;
    } cases[] = {
        {"defaults, first frame", {4, 50, 150, 250.0f}, 0, 800, 600, true},
        {"defaults, turned", {4, 50, 150, 250.0f}, 300, 1920, 1080, false},
        {"xOffset 499", {4, 499, 150, 250.0f}, 0, 800, 600, false},
        {"margin -300 on 320 x 240", {4, 50, 150, -300.0f}, 40, 320, 240, false},
    };
    // Each case steps to its frame, then traces it twice from the same state: into SurfaceStrokes
    // for the expected strokes, and into StrokePolylines with StrokeSelection::mayTouchCanvas.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationState state = StartAnimation(c.settings);
        for (int32_t i = 0; i < c.frames; ++i) {
            StepAnimation(state, c.settings);
            AdvanceAngle(state);
        }
        // Each earlier frame is one step and one advance; this last step prepares the traced
        // frame.
        StepAnimation(state, c.settings);
        SurfaceStrokes strokes(c.width, c.height);
        const int32_t rows = TraceCurveRows(state, c.settings.margin, c.width, c.height, strokes);
        std::sort(strokes.strokes.begin(), strokes.strokes.end());
        RecordingPolylines recorded;
        StrokePolylines polylines(recorded, c.width, c.height);
        TraceCurveRows(state, c.settings.margin, c.width, c.height, polylines, StrokeSelection::mayTouchCanvas);
        polylines.Finish();
        // More than 100 strokes keeps the equality below from passing on a near-empty frame.
        EXPECT_GT(strokes.strokes.size(), 100u);
        EXPECT_EQ(recorded.SortedSegments(), strokes.strokes);
        // With no stroke dropped, each row gives eight strokes, and these join into six polylines
        // plus two per row.
        if (c.whollyOnSurface) {
            EXPECT_EQ(strokes.strokes.size(), 8u * rows);
            EXPECT_EQ(recorded.polylines.size(), 6u + 2u * rows);
        }
    }
}

}  // namespace
