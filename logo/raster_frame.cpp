#include "logo/raster_frame.h"

#include <algorithm>

#include "logo/curve_rows.h"

namespace {

// Lights each stroke in the frame's colour and keeps those that reached the canvas. A miniature's
// strokes are scaled first and land in the screen's rectangle of the canvas, whose tiles are
// marked apart.
struct RasterSink : StrokeSink {
    RasterFrame& frame;
    uint32_t colour;
    PixelBox lit = emptyBox;  // in the coordinates of frame.drawn
    RasterSink(RasterFrame& target, uint32_t pixel) : frame(target), colour(pixel) {}
    void Stroke(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Strand) override {
        TileMarks* marks = &frame.litTiles;
        if (frame.miniature.active) {
            const Miniature& m = frame.miniature;
            x0 = MiniatureCoordinate(m, x0, 0);
            y0 = MiniatureCoordinate(m, y0, 0);
            x1 = MiniatureCoordinate(m, x1, 0);
            y1 = MiniatureCoordinate(m, y1, 0);
            marks = &frame.drawnTiles;
        }
        const PixelBox box = frame.drawnBits.bytes != nullptr
                                 ? RasterizeStroke(frame.drawnBits, x0, y0, x1, y1, marks)
                                 : RasterizeStroke(frame.drawn, x0, y0, x1, y1, colour, marks);
        if (IsEmptyBox(box)) return;
        frame.strokes.push_back({x0, y0, x1, y1});
        lit = UniteBoxes(lit, box);
    }
};

// Marks on the canvas the marked pixels of the screen's rectangle in it.
void MarkCanvasTiles(RasterFrame& frame) {
    const TileMarks& drawn = frame.drawnTiles;
    const int32_t left = frame.miniature.offsetX;
    const int32_t top = frame.miniature.offsetY;
    for (int32_t row = 0; row < drawn.rows; ++row) {
        for (int32_t column = 0; column < drawn.columns; ++column) {
            const PixelBox box = MarkedTileBox(drawn, column, row);
            if (IsEmptyBox(box)) continue;
            MarkPixels(frame.litTiles, left + box.left, left + box.right - 1, top + box.top, top + box.bottom - 1);
        }
    }
}

PixelBox Shifted(const PixelBox& box, int32_t dx, int32_t dy) {
    if (IsEmptyBox(box)) return box;
    return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

// What a canvas of either kind needs: the miniature's fit, no strokes, no marks. Returns the
// screen's rectangle on the canvas, where strokes land.
PixelBox StartCanvas(RasterFrame& frame, int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
    frame.miniature = FitMiniature(screenWidth, screenHeight, width, height);
    const Miniature& m = frame.miniature;
    frame.screenWidth = m.active ? screenWidth : width;
    frame.screenHeight = m.active ? screenHeight : height;
    const PixelBox drawn =
        m.active ? PixelBox{m.offsetX, m.offsetY, m.offsetX + static_cast<int32_t>(screenWidth * m.num / m.den),
                            m.offsetY + static_cast<int32_t>(screenHeight * m.num / m.den)}
                 : PixelBox{0, 0, width, height};
    SizeTileMarks(frame.drawnTiles, m.active ? drawn.right - drawn.left : 0, m.active ? drawn.bottom - drawn.top : 0);
    frame.strokes.clear();
    frame.lit = emptyBox;
    SizeTileMarks(frame.litTiles, width, height);
    SizeTileMarks(frame.changedTiles, width, height);
    return drawn;
}

}  // namespace

void AttachRasterCanvas(RasterFrame& frame, const PixelCanvas& canvas, int32_t screenWidth, int32_t screenHeight) {
    frame.canvas = canvas;
    frame.bitCanvas = frame.drawnBits = {nullptr, 0, 0, 0, 0};
    const PixelBox drawn = StartCanvas(frame, canvas.width, canvas.height, screenWidth, screenHeight);
    frame.drawn = {canvas.pixels + static_cast<int64_t>(drawn.top) * canvas.stride + drawn.left,
                   drawn.right - drawn.left, drawn.bottom - drawn.top, canvas.stride};
    for (int32_t y = 0; y < canvas.height; ++y) {
        uint32_t* row = canvas.pixels + static_cast<int64_t>(y) * canvas.stride;
        std::fill(row, row + canvas.width, 0u);
    }
}

void AttachRasterCanvas(RasterFrame& frame, const BitCanvas& canvas, int32_t screenWidth, int32_t screenHeight) {
    frame.canvas = frame.drawn = {nullptr, 0, 0, 0};
    frame.bitCanvas = canvas;
    const PixelBox drawn = StartCanvas(frame, canvas.width, canvas.height, screenWidth, screenHeight);
    frame.drawnBits = {canvas.bytes + static_cast<int64_t>(drawn.top) * canvas.strideBytes, drawn.right - drawn.left,
                       drawn.bottom - drawn.top, canvas.strideBytes, canvas.left + drawn.left};
    ClearBitBox(canvas, {0, 0, canvas.width, canvas.height});
}

PixelBox DrawNextRasterFrame(RasterFrame& frame, AnimationState& state, const SaverSettings& settings) {
    // The canvas holds nothing but the strokes lit now, and the marks hold every pixel they lit:
    // the marked boxes made black again take the strokes away.
    if (frame.bitCanvas.bytes != nullptr) {
        ClearMarkedPixels(frame.bitCanvas, frame.litTiles);
    } else {
        ClearMarkedPixels(frame.canvas, frame.litTiles);
    }
    frame.strokes.clear();
    const PixelBox erased = frame.lit;
    std::swap(frame.changedTiles, frame.litTiles);  // the tiles lit until now
    ClearTileMarks(frame.litTiles);
    ClearTileMarks(frame.drawnTiles);

    frame.colour = RasterColour(PenColour(StepAnimation(state, settings)));
    RasterSink sink(frame, frame.colour);
    TraceCurveRows(state, settings.margin, frame.screenWidth, frame.screenHeight, sink,
                   StrokeSelection::mayTouchCanvas);
    AdvanceAngle(state);
    if (frame.miniature.active) MarkCanvasTiles(frame);
    frame.lit = frame.miniature.active ? Shifted(sink.lit, frame.miniature.offsetX, frame.miniature.offsetY) : sink.lit;
    AddTileMarks(frame.changedTiles, frame.litTiles);
    return UniteBoxes(erased, frame.lit);
}

uint32_t RasterColour(uint32_t colorref) {
    const uint32_t red = colorref & 0xFFu;
    const uint32_t green = (colorref >> 8) & 0xFFu;
    const uint32_t blue = (colorref >> 16) & 0xFFu;
    return (red << 16) | (green << 8) | blue;
}
