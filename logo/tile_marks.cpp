#include "logo/tile_marks.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Marks are read and joined four at a time where they lie in whole words.
constexpr int32_t marksPerWord = sizeof(uint64_t) / sizeof(TileMark);

// The first marked column of a row of marks from `column` on; `columns` when there is none.
int32_t NextMarkedColumn(const TileMark* mark, int32_t column, int32_t columns) {
    for (; column + marksPerWord <= columns; column += marksPerWord) {
        uint64_t word;
        std::memcpy(&word, mark + column, sizeof word);
        if (word != 0) break;
    }
    while (column < columns && mark[column] == 0) ++column;
    return column;
}

// The box of the run of marked tiles that starts at `column` in row `row`; leaves `column` just
// after the run. The tiles of a row share their rows of pixels, so the run's top and bottom come
// from its marks' rows together, its left from its first tile and its right from its last.
PixelBox MarkedRunBox(const TileMarks& marks, const TileMark* mark, int32_t& column, int32_t row) {
    const int32_t first = column;
    uint32_t rows = 0;
    for (; column < marks.columns && mark[column] != 0; ++column) rows |= mark[column];
    rows >>= 8;
    const int32_t top = row << tileShift;
    return {(first << tileShift) + std::countr_zero(static_cast<uint32_t>(mark[first] & 0xFFu)),
            top + std::countr_zero(rows),
            ((column - 1) << tileShift) + static_cast<int32_t>(std::bit_width(mark[column - 1] & 0xFFu)),
            top + static_cast<int32_t>(std::bit_width(rows))};
}

// Calls `each` with the box of every run of marked tiles side by side in a row of tiles, row after
// row from the top and left to right within a row.
template <class Each>
void ForEachMarkedRun(const TileMarks& marks, Each each) {
    for (int32_t row = marks.firstMarkedRow; row <= marks.lastMarkedRow; ++row) {
        const TileMark* mark = marks.marked.data() + static_cast<int64_t>(row) * marks.columns;
        for (int32_t column = NextMarkedColumn(mark, 0, marks.columns); column < marks.columns;
             column = NextMarkedColumn(mark, column, marks.columns)) {
            each(row, MarkedRunBox(marks, mark, column, row));
        }
    }
}

int64_t BoxArea(const PixelBox& box) {
    return int64_t{box.right - box.left} * (box.bottom - box.top);
}

// The pixels that joining two boxes into the box around them adds.
int64_t JoiningCost(const PixelBox& a, const PixelBox& b) {
    return BoxArea(UniteBoxes(a, b)) - BoxArea(a) - BoxArea(b);
}

}  // namespace

void SizeTileMarks(TileMarks& marks, int32_t width, int32_t height) {
    marks.width = std::max(width, 0);
    marks.height = std::max(height, 0);
    marks.columns = (marks.width + tileSize - 1) >> tileShift;
    marks.rows = (marks.height + tileSize - 1) >> tileShift;
    marks.marked.assign(static_cast<size_t>(marks.columns) * static_cast<size_t>(marks.rows), TileMark{0});
    marks.firstMarkedRow = 0;
    marks.lastMarkedRow = -1;
}

void ClearTileMarks(TileMarks& marks) {
    if (marks.lastMarkedRow >= marks.firstMarkedRow) {
        const auto begin = marks.marked.begin() + static_cast<std::ptrdiff_t>(marks.firstMarkedRow) * marks.columns;
        std::fill(begin,
                  begin + static_cast<std::ptrdiff_t>(marks.lastMarkedRow - marks.firstMarkedRow + 1) * marks.columns,
                  TileMark{0});
    }
    marks.firstMarkedRow = 0;
    marks.lastMarkedRow = -1;
}

void AddTileMarks(TileMarks& marks, const TileMarks& other) {
    if (other.lastMarkedRow < other.firstMarkedRow) return;
    WidenMarkedRows(marks, other.firstMarkedRow, other.lastMarkedRow);
    const size_t start = static_cast<size_t>(other.firstMarkedRow) * static_cast<size_t>(other.columns);
    TileMark* to = marks.marked.data() + start;
    const TileMark* from = other.marked.data() + start;
    const size_t count = static_cast<size_t>(other.lastMarkedRow - other.firstMarkedRow + 1) * other.columns;
    size_t i = 0;
    for (; i + marksPerWord <= count; i += marksPerWord) {
        uint64_t a;
        uint64_t b;
        std::memcpy(&a, to + i, sizeof a);
        std::memcpy(&b, from + i, sizeof b);
        a |= b;
        std::memcpy(to + i, &a, sizeof a);
    }
    for (; i < count; ++i) to[i] = static_cast<TileMark>(to[i] | from[i]);
}

PixelBox MarkedTileBox(const TileMarks& marks, int32_t column, int32_t row) {
    const uint32_t mark = marks.marked[static_cast<size_t>(row) * marks.columns + column];
    if (mark == 0) return emptyBox;
    const uint32_t columns = mark & 0xFFu;
    const uint32_t rows = mark >> 8;
    const int32_t left = column << tileShift;
    const int32_t top = row << tileShift;
    return {left + std::countr_zero(columns), top + std::countr_zero(rows),
            left + static_cast<int32_t>(std::bit_width(columns)), top + static_cast<int32_t>(std::bit_width(rows))};
}

PixelBox MarkedTileBoxes(const TileMarks& marks, std::vector<PixelBox>& boxes) {
    boxes.clear();
    PixelBox around = emptyBox;
    ForEachMarkedRun(marks, [&](int32_t, const PixelBox& box) {
        boxes.push_back(box);
        around = UniteBoxes(around, box);
    });
    return around;
}

PixelBox MarkedBandBoxes(const TileMarks& marks, int32_t most, std::vector<PixelBox>& boxes) {
    boxes.clear();
    PixelBox around = emptyBox;
    int32_t bandRow = -1;  // the row of tiles of the last box
    ForEachMarkedRun(marks, [&](int32_t row, const PixelBox& box) {
        if (row == bandRow) {
            boxes.back() = UniteBoxes(boxes.back(), box);
        } else {
            boxes.push_back(box);
            bandRow = row;
        }
        around = UniteBoxes(around, box);
    });
    // The two neighbouring bands whose box adds the fewest pixels become one, until few enough
    // are left; costs[i] is that of bands i and i + 1.
    std::vector<int64_t> costs;
    for (size_t i = 0; i + 1 < boxes.size(); ++i) costs.push_back(JoiningCost(boxes[i], boxes[i + 1]));
    const size_t wanted = static_cast<size_t>(std::max(most, 1));
    while (boxes.size() > wanted) {
        const size_t i = static_cast<size_t>(std::min_element(costs.begin(), costs.end()) - costs.begin());
        boxes[i] = UniteBoxes(boxes[i], boxes[i + 1]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        costs.erase(costs.begin() + static_cast<std::ptrdiff_t>(i));
        if (i + 1 < boxes.size()) costs[i] = JoiningCost(boxes[i], boxes[i + 1]);
        if (i > 0) costs[i - 1] = JoiningCost(boxes[i - 1], boxes[i]);
    }
    return around;
}

void ClearMarkedPixels(const PixelCanvas& canvas, const TileMarks& marks) {
    ForEachMarkedRun(marks, [&](int32_t, const PixelBox& box) {
        for (int32_t y = box.top; y < box.bottom; ++y) {
            uint32_t* pixels = canvas.pixels + static_cast<int64_t>(y) * canvas.stride;
            std::fill(pixels + box.left, pixels + box.right, 0u);
        }
    });
}

void ClearMarkedPixels(const BitCanvas& canvas, const TileMarks& marks) {
    ForEachMarkedRun(marks, [&](int32_t, const PixelBox& box) { ClearBitBox(canvas, box); });
}

void PaintMarkedTiles(const BitCanvas& from, uint32_t colour, const PixelCanvas& to, const TileMarks& marks,
                      std::vector<PixelBox>& boxes) {
    MarkedTileBoxes(marks, boxes);
    PaintBitBoxes(from, colour, to, boxes);
}
