#include "logo/raster_frame.h"

#include <algorithm>

#include "logo/curve_rows.h"

namespace {

// Lights each stroke in the frame's colour and keeps those that reached the surface.
struct RasterSink : StrokeSink {
    RasterFrame& frame;
    uint32_t colour;
    PixelBox lit = emptyBox;
    RasterSink(RasterFrame& target, uint32_t pixel) : frame(target), colour(pixel) {}
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1) override {
        const PixelBox box = RasterizeStroke(frame.surface, x0, y0, x1, y1, colour, &frame.litTiles);
        if (IsEmptyBox(box)) return;
        frame.strokes.push_back({x0, y0, x1, y1});
        lit = UniteBoxes(lit, box);
    }
};

}  // namespace

void AttachRasterSurface(RasterFrame& frame, const PixelSurface& surface) {
    frame.surface = surface;
    for (int32_t y = 0; y < surface.height; ++y) {
        uint32_t* row = surface.pixels + static_cast<int64_t>(y) * surface.stride;
        std::fill(row, row + surface.width, 0u);
    }
    frame.strokes.clear();
    frame.lit = emptyBox;
    SizeTileMarks(frame.litTiles, surface.width, surface.height);
    SizeTileMarks(frame.changedTiles, surface.width, surface.height);
}

PixelBox DrawNextRasterFrame(RasterFrame& frame, AnimationState& state,
                             const SaverSettings& settings) {
    for (const StrokeEnds& stroke : frame.strokes) {
        RasterizeStroke(frame.surface, stroke.x0, stroke.y0, stroke.x1, stroke.y1, 0u);
    }
    frame.strokes.clear();
    const PixelBox erased = frame.lit;
    std::swap(frame.changedTiles, frame.litTiles);  // the tiles lit until now
    ClearTileMarks(frame.litTiles);

    const uint32_t pen = RasterColour(PenColour(StepAnimation(state, settings)));
    RasterSink sink(frame, pen);
    TraceCurveRows(state, settings.margin, frame.surface.width, frame.surface.height, sink,
                   StrokeSelection::mayTouchSurface);
    AdvanceAngle(state);
    frame.lit = sink.lit;
    AddTileMarks(frame.changedTiles, frame.litTiles);
    return UniteBoxes(erased, sink.lit);
}

uint32_t RasterColour(uint32_t colorref) {
    const uint32_t red = colorref & 0xFFu;
    const uint32_t green = (colorref >> 8) & 0xFFu;
    const uint32_t blue = (colorref >> 16) & 0xFFu;
    return (red << 16) | (green << 8) | blue;
}
