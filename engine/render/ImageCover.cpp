#include "engine/render/ImageCover.h"

#include <algorithm>
#include <array>

namespace {

// The cells of one grid row that hold something, one bit per cell column.
using CellRow = uint32_t;
static_assert(ImageCover::kCellsAcross <= 32);

// The texel span [begin, end) of cell `c` of `cells` over `size` texels, widened by the margin.
void cellSpan(int c, int cells, int size, int& begin, int& end) {
    begin = std::max(0, c * size / cells - ImageCover::kMargin);
    end = std::min(size, (c + 1) * size / cells + ImageCover::kMargin);
}

} // namespace

ImageCover::ImageCover(const uint8_t* pixels, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const int columns = std::min(kCellsAcross, width);
    const int rows = std::min(kCellsAcross, height);
    // Per texel row, the cell columns whose widened span holds a texel with alpha.
    std::vector<CellRow> texelRows(size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + size_t(y) * size_t(width) * 4;
        for (int c = 0; c < columns; ++c) {
            int begin = 0;
            int end = 0;
            cellSpan(c, columns, width, begin, end);
            for (int x = begin; x < end; ++x)
                if (row[size_t(x) * 4 + 3] != 0) {
                    texelRows[size_t(y)] |= CellRow(1) << c;
                    break;
                }
        }
    }
    std::array<CellRow, kCellsAcross> cells{};
    for (int r = 0; r < rows; ++r) {
        int begin = 0;
        int end = 0;
        cellSpan(r, rows, height, begin, end);
        for (int y = begin; y < end; ++y)
            cells[size_t(r)] |= texelRows[size_t(y)];
    }
    // Runs of cells along each row, a run carried down while the rows below have the same one.
    const auto u = [&](int c) { return float(c * width / columns) / float(width); };
    const auto v = [&](int r) { return float(r * height / rows) / float(height); };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns;) {
            if ((cells[size_t(r)] >> c & 1) == 0) {
                ++c;
                continue;
            }
            int end = c;
            while (end < columns && (cells[size_t(r)] >> end & 1) != 0)
                ++end;
            const CellRow run = CellRow(((uint64_t(1) << end) - 1) & ~((uint64_t(1) << c) - 1));
            int bottom = r + 1;
            while (bottom < rows && (cells[size_t(bottom)] & run) == run &&
                   (end == columns || (cells[size_t(bottom)] >> end & 1) == 0) &&
                   (c == 0 || (cells[size_t(bottom)] >> (c - 1) & 1) == 0)) {
                cells[size_t(bottom)] &= ~run;
                ++bottom;
            }
            rects_.push_back({u(c), v(r), u(end) - u(c), v(bottom) - v(r)});
            c = end;
        }
}
