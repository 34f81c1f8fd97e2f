#include "logo/tile_marks.h"

#include <algorithm>

void SizeTileMarks(TileMarks& marks, int32_t width, int32_t height) {
    marks.width = std::max(width, 0);
    marks.height = std::max(height, 0);
    marks.columns = (marks.width + tileSize - 1) >> tileShift;
    marks.rows = (marks.height + tileSize - 1) >> tileShift;
    marks.marked.assign(static_cast<size_t>(marks.columns) * static_cast<size_t>(marks.rows), 0);
}

void ClearTileMarks(TileMarks& marks) {
    std::fill(marks.marked.begin(), marks.marked.end(), uint8_t{0});
}

void AddTileMarks(TileMarks& marks, const TileMarks& other) {
    for (size_t i = 0; i < marks.marked.size(); ++i) marks.marked[i] |= other.marked[i];
}

PixelBox MarkedTileBoxes(const TileMarks& marks, std::vector<PixelBox>& boxes) {
    boxes.clear();
    PixelBox around = emptyBox;
    for (int32_t row = 0; row < marks.rows; ++row) {
        const uint8_t* mark = marks.marked.data() + static_cast<int64_t>(row) * marks.columns;
        const int32_t top = row << tileShift;
        const int32_t bottom = std::min(top + tileSize, marks.height);
        for (int32_t column = 0; column < marks.columns;) {
            if (mark[column] == 0) {
                ++column;
                continue;
            }
            const int32_t first = column;
            while (column < marks.columns && mark[column] != 0) ++column;
            const PixelBox box = {first << tileShift, top, std::min(column << tileShift, marks.width), bottom};
            boxes.push_back(box);
            around = UniteBoxes(around, box);
        }
    }
    return around;
}

void CopyMarkedTiles(const PixelCanvas& from, const PixelCanvas& to, const TileMarks& marks,
                     std::vector<PixelBox>& boxes) {
    MarkedTileBoxes(marks, boxes);
    for (const PixelBox& box : boxes) {
        for (int32_t y = box.top; y < box.bottom; ++y) {
            const uint32_t* source = from.pixels + static_cast<int64_t>(y) * from.stride;
            uint32_t* target = to.pixels + static_cast<int64_t>(y) * to.stride;
            std::copy(source + box.left, source + box.right, target + box.left);
        }
    }
}
