#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "logo/stroke_raster.h"

// A canvas cut into square tiles of tileSize pixels (the last column and row of tiles may be cut
// short by the canvas's edge), with one mark a tile: which of its columns and which of its rows
// hold pixels that a frame lit or changed. A tile's mark is the tight box around those pixels, so
// that only a little more than the pixels themselves needs to reach the screen.
inline constexpr int32_t tileShift = 3;
inline constexpr int32_t tileSize = 1 << tileShift;

// A tile's mark: bit i of the low byte for its column i, bit i of the high byte for its row i;
// 0 for an unmarked tile.
using TileMark = uint16_t;
static_assert(tileSize <= 8, "a tile's columns and rows each fit in a byte of its mark");

struct TileMarks {
    int32_t width = 0;  // of the canvas, in pixels
    int32_t height = 0;
    int32_t columns = 0;  // of tiles
    int32_t rows = 0;
    std::vector<TileMark> marked;  // row after row of tiles from the top
    // The rows of tiles from `firstMarkedRow` to `lastMarkedRow`, both included, hold every mark,
    // so that a frame with few marks costs little; none when lastMarkedRow < firstMarkedRow.
    int32_t firstMarkedRow = 0;
    int32_t lastMarkedRow = -1;
};

// Takes the rows of tiles from `first` to `last` into the marks' band of marked rows.
inline void WidenMarkedRows(TileMarks& marks, int32_t first, int32_t last) {
    if (marks.lastMarkedRow < marks.firstMarkedRow) {
        marks.firstMarkedRow = first;
        marks.lastMarkedRow = last;
        return;
    }
    marks.firstMarkedRow = std::min(marks.firstMarkedRow, first);
    marks.lastMarkedRow = std::max(marks.lastMarkedRow, last);
}

// Sizes the marks for a width x height canvas, none marked.
void SizeTileMarks(TileMarks& marks, int32_t width, int32_t height);

void ClearTileMarks(TileMarks& marks);

// Marks the pixels from column `left` to `right` and row `top` to `bottom`, all included, which
// must lie on the canvas: each tile they cross takes the part of the box inside it.
inline void MarkPixels(TileMarks& marks, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    constexpr int32_t last = tileSize - 1;
    WidenMarkedRows(marks, top >> tileShift, bottom >> tileShift);
    for (int32_t row = top >> tileShift; row <= bottom >> tileShift; ++row) {
        const int32_t rowTop = row << tileShift;
        const uint32_t rowBits = (2u << std::min(bottom - rowTop, last)) - (1u << std::max(top - rowTop, 0));
        TileMark* mark = marks.marked.data() + static_cast<int64_t>(row) * marks.columns;
        for (int32_t column = left >> tileShift; column <= right >> tileShift; ++column) {
            const int32_t columnLeft = column << tileShift;
            const uint32_t columnBits =
                (2u << std::min(right - columnLeft, last)) - (1u << std::max(left - columnLeft, 0));
            mark[column] = static_cast<TileMark>(mark[column] | columnBits | rowBits << 8);
        }
    }
}

// Marks a run of a stroke's pixels: from `majorLow` to `majorHigh` along the stroke's major axis
// (x when `xMajor`), all within one tile, and from `minorLow` to `minorHigh` along the other axis,
// across at most two tiles. Each of those tiles takes the run's whole extent along the major axis.
inline void MarkStrokeRun(TileMarks& marks, bool xMajor, int32_t majorLow, int32_t majorHigh, int32_t minorLow,
                          int32_t minorHigh) {
    constexpr int32_t last = tileSize - 1;
    const uint32_t majorBits = (2u << (majorHigh & last)) - (1u << (majorLow & last));
    const int32_t majorTile = majorLow >> tileShift;
    const int32_t lowTile = minorLow >> tileShift;
    const int32_t highTile = minorHigh >> tileShift;
    const uint32_t highBits = 2u << (minorHigh & last);
    const uint32_t lowBits = 1u << (minorLow & last);
    if (xMajor) {
        WidenMarkedRows(marks, lowTile, highTile);
    } else {
        WidenMarkedRows(marks, majorTile, majorTile);
    }
    const auto mark = [&](int32_t minorTile, uint32_t minorBits) {
        if (xMajor) {
            TileMark& m = marks.marked[static_cast<size_t>(minorTile) * marks.columns + majorTile];
            m = static_cast<TileMark>(m | majorBits | minorBits << 8);
        } else {
            TileMark& m = marks.marked[static_cast<size_t>(majorTile) * marks.columns + minorTile];
            m = static_cast<TileMark>(m | minorBits | majorBits << 8);
        }
    };
    if (lowTile == highTile) {
        mark(lowTile, highBits - lowBits);
    } else {
        mark(lowTile, (1u << tileSize) - lowBits);
        mark(highTile, highBits - 1u);
    }
}

// Marks every pixel marked in `other` too (both of one size).
void AddTileMarks(TileMarks& marks, const TileMarks& other);

// The tight box of the tile at `column`, `row` on the canvas; empty when it is not marked.
PixelBox MarkedTileBox(const TileMarks& marks, int32_t column, int32_t row);

// The marks as boxes of pixels on the canvas: one box for each run of marked tiles side by side
// in a row of tiles, the box around their tight boxes; row after row from the top and left to
// right within a row. The boxes do not overlap; boxes of one row may differ in top and bottom.
// Returns the box around all of them, empty when none is marked.
PixelBox MarkedTileBoxes(const TileMarks& marks, std::vector<PixelBox>& boxes);

// The marks in at most `most` boxes, for a compositor that takes few: the box of each row of
// tiles that holds a mark, neighbours joined where joining adds the fewest pixels until at most
// `most` are left; from the top, none overlapping. Returns the box around them, empty when none
// is marked.
PixelBox MarkedBandBoxes(const TileMarks& marks, int32_t most, std::vector<PixelBox>& boxes);

// Sets the pixels of the boxes that MarkedTileBoxes gives to 0.
void ClearMarkedPixels(const PixelCanvas& canvas, const TileMarks& marks);
void ClearMarkedPixels(const BitCanvas& canvas, const TileMarks& marks);

// Paints the marked pixels' boxes of a pixel canvas from a bit canvas of the same size (see
// PaintBitBox): what a buffer that lags by the marks needs to show the bit canvas again. `boxes`
// is room for MarkedTileBoxes that the caller keeps from frame to frame.
void PaintMarkedTiles(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, const TileMarks& marks,
                      std::vector<PixelBox>& boxes);
