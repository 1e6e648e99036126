#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

// The points of a list binned into square cells on the playfield plane (x and z), so that a scan looks
// only at the points near a place instead of at all of them. Built afresh from the list whenever the
// list changes; it keeps its memory from one build to the next. Within a cell the points keep the
// list's order, and a point always lies in the cell its coordinates give, so a rectangle's cells hold
// every point inside it.
class PlaneGrid {
public:
    // Bins `count` points; positionOf(i) gives the i-th one.
    template <class PositionOf> void build(size_t count, PositionOf positionOf);

    // Adds to `found` the indices of the points in the cells that overlap the rectangle from `low` to
    // `high` on the plane: every point inside it, and some outside. Cells follow each other row by row,
    // so the indices are in the list's order only within a cell.
    void gather(const Vec3& low, const Vec3& high, std::vector<uint32_t>& found) const;
    // Whether the rectangle from `low` to `high` holds the whole grid, so that gather() finds every point.
    bool covers(const Vec3& low, const Vec3& high) const;
    float cellSize() const { return size; }

private:
    void measure(const Vec3& low, const Vec3& high, size_t count);
    void bin();
    int columnOf(float x) const;
    int rowOf(float z) const;

    Vec3 origin{0.0f};
    Vec3 far{0.0f};
    float size = 1.0f;
    float perSize = 1.0f; // 1 / size
    int columns = 0;
    int rows = 0;
    std::vector<uint32_t> cells;   // each point's cell
    std::vector<uint32_t> starts;  // for each cell, where its indices begin in `indices`; one more at the end
    std::vector<uint32_t> indices; // the points' indices, cell after cell
};

template <class PositionOf> void PlaneGrid::build(size_t count, PositionOf positionOf) {
    Vec3 low = count > 0 ? positionOf(0) : Vec3(0.0f);
    Vec3 high = low;
    for (size_t i = 1; i < count; ++i) {
        const Vec3 p = positionOf(i);
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    measure(low, high, count);
    cells.clear();
    for (size_t i = 0; i < count; ++i) {
        const Vec3 p = positionOf(i);
        cells.push_back(uint32_t(rowOf(p.z) * columns + columnOf(p.x)));
    }
    bin();
}
