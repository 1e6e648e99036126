#include "PlaneGrid.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPointsPerCell = 8.0f;
constexpr int kMostCellsAlong = 1024;

} // namespace

// Cells sized for a few points each where the points spread evenly.
void PlaneGrid::measure(const Vec3& low, const Vec3& high, size_t count) {
    origin = low;
    far = high;
    const float width = std::max(high.x - low.x, 1.0f);
    const float depth = std::max(high.z - low.z, 1.0f);
    size = std::max(std::sqrt(width * depth * kPointsPerCell / float(std::max<size_t>(count, 1))), 1.0f);
    size = std::max({size, width / float(kMostCellsAlong), depth / float(kMostCellsAlong)});
    perSize = 1.0f / size;
    if (!std::isfinite(size)) {
        columns = rows = 1; // points without a place: one cell holds them all
        return;
    }
    columns = std::min(int(width / size) + 1, kMostCellsAlong);
    rows = std::min(int(depth / size) + 1, kMostCellsAlong);
}

// A counting sort by cell, which keeps the list's order within each cell.
void PlaneGrid::bin() {
    starts.assign(size_t(columns) * size_t(rows) + 1, 0);
    for (const uint32_t cell : cells)
        ++starts[cell + 1];
    for (size_t cell = 1; cell < starts.size(); ++cell)
        starts[cell] += starts[cell - 1];
    indices.resize(cells.size());
    std::vector<uint32_t>& next = starts; // walks each cell's start forward, then is shifted back
    for (size_t i = 0; i < cells.size(); ++i)
        indices[next[cells[i]]++] = uint32_t(i);
    for (size_t cell = starts.size() - 1; cell > 0; --cell)
        starts[cell] = starts[cell - 1];
    starts[0] = 0;
}

namespace {

// The cell along one axis, kept inside the grid; a coordinate that is no number falls in the first.
int cellAlong(float offset, float perSize, int cells) {
    const float cell = std::floor(offset * perSize);
    if (!(cell > 0.0f)) return 0;
    return cell >= float(cells - 1) ? cells - 1 : int(cell);
}

} // namespace

int PlaneGrid::columnOf(float x) const {
    return cellAlong(x - origin.x, perSize, columns);
}

int PlaneGrid::rowOf(float z) const {
    return cellAlong(z - origin.z, perSize, rows);
}

void PlaneGrid::gather(const Vec3& low, const Vec3& high, std::vector<uint32_t>& found) const {
    if (columns == 0 || high.x < origin.x || high.z < origin.z || low.x > far.x || low.z > far.z) return;
    const int firstColumn = columnOf(low.x);
    const int lastColumn = columnOf(high.x);
    for (int row = rowOf(low.z), lastRow = rowOf(high.z); row <= lastRow; ++row) {
        const size_t first = size_t(row) * size_t(columns) + size_t(firstColumn);
        const size_t last = size_t(row) * size_t(columns) + size_t(lastColumn);
        found.insert(found.end(), indices.begin() + starts[first], indices.begin() + starts[last + 1]);
    }
}

bool PlaneGrid::covers(const Vec3& low, const Vec3& high) const {
    return low.x <= origin.x && low.z <= origin.z && high.x >= far.x && high.z >= far.z;
}
