#pragma once
#include <cstdint>
#include <vector>

#include "logo/stroke_raster.h"

// A canvas cut into square tiles of tileSize pixels (the last column and row of tiles may be cut
// short by the canvas's edge), with one mark a tile: which tiles hold pixels that a frame lit or
// changed. Far fewer pixels than a frame's whole box need to reach the screen.
inline constexpr int32_t tileShift = 5;
inline constexpr int32_t tileSize = 1 << tileShift;

struct TileMarks {
    int32_t width = 0;  // of the canvas, in pixels
    int32_t height = 0;
    int32_t columns = 0;  // of tiles
    int32_t rows = 0;
    std::vector<uint8_t> marked;  // 1 for a marked tile; row after row from the top
};

// Sizes the marks for a width x height canvas, none marked.
void SizeTileMarks(TileMarks& marks, int32_t width, int32_t height);

void ClearTileMarks(TileMarks& marks);

// Marks the tiles from column `firstColumn` to `lastColumn` and row `firstRow` to `lastRow`, all
// included, which must lie on the canvas.
inline void MarkTiles(TileMarks& marks, int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow) {
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        uint8_t* mark = marks.marked.data() + static_cast<int64_t>(row) * marks.columns;
        for (int32_t column = firstColumn; column <= lastColumn; ++column) mark[column] = 1;
    }
}

// Marks every tile marked in `other` too (both of one size).
void AddTileMarks(TileMarks& marks, const TileMarks& other);

// The marked tiles as boxes of pixels on the canvas: one box for each run of marked tiles side
// by side in a row of tiles, row after row from the top and left to right within a row, so that
// the boxes of a row share their top and bottom and no two boxes overlap (the order that X calls
// YXBanded). Returns the box around all of them, empty when none is marked.
PixelBox MarkedTileBoxes(const TileMarks& marks, std::vector<PixelBox>& boxes);

// Copies the pixels of the marked tiles from one canvas to another of the same size: what a
// buffer that lags by the marked tiles needs to show the canvas again. `boxes` is room for
// MarkedTileBoxes that the caller keeps from frame to frame.
void CopyMarkedTiles(const PixelCanvas& from, const PixelCanvas& to, const TileMarks& marks,
                     std::vector<PixelBox>& boxes);
