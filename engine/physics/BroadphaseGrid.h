#pragma once
// Spatial hash over a uniform grid of cubic cells, rebuilt from scratch by a counting sort.
// Cells are centred on multiples of the cell size, so a playfield on the plane y = 0 keeps its
// colliders in one layer of cells. An item is listed in every cell its bounds cover; an item that
// would cover more than kMaxCellsPerItem cells (a playfield edge, a big static trigger) is kept in a
// short separate list instead, which every query visits, and a query of such a size visits every
// item. The bucket table is sized from the cell insertions, so crowded cells stay rare.
#include "engine/physics/Aabb.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

class BroadphaseGrid {
public:
    static constexpr int64_t kMaxCellsPerItem = 64;

    void setCellSize(float size);
    float cellSize() const { return cell; }

    // Lists item i for every i whose `present` flag is set, with bounds[i]. Both spans must stay
    // unchanged and alive while queries run.
    void rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present);

    // Calls visit(item) once for every listed item other than `self` whose bounds overlap `box`.
    template <class Visit> void query(const Aabb& box, uint32_t self, Visit&& visit);

private:
    struct CellRange {
        int32_t lo[3];
        int32_t hi[3];
        // Saturates: a box across the whole clamped coordinate range has more cells than int64 holds.
        int64_t cellCount() const {
            int64_t count = 1;
            for (int k = 0; k < 3; ++k) {
                const int64_t n = int64_t(hi[k]) - int64_t(lo[k]) + 1;
                if (count > INT64_MAX / n) return INT64_MAX;
                count *= n;
            }
            return count;
        }
    };
    struct Insertion {
        uint32_t bucket; // the cell's full hash until the table is sized
        uint32_t item;
    };

    CellRange rangeOf(const Aabb& box) const;
    int32_t cellCoordinate(float value) const;
    static uint32_t cellHash(int32_t x, int32_t y, int32_t z) {
        return uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
    }
    uint32_t bucketOf(int32_t x, int32_t y, int32_t z) const { return cellHash(x, y, z) & bucketMask; }
    uint32_t nextStamp();

    float cell = 4.0f;
    float inverseCell = 0.25f;
    std::span<const Aabb> itemBounds;
    uint32_t bucketMask = 0;
    std::vector<uint32_t> bucketEnd; // items of bucket b: [b ? bucketEnd[b - 1] : 0, bucketEnd[b])
    std::vector<uint32_t> cellItems;
    std::vector<Insertion> insertions;
    std::vector<uint32_t> oversized;
    std::vector<uint32_t> listed; // every present item, for queries too large for the grid
    std::vector<uint32_t> stamps; // last query that visited each item
    uint32_t stamp = 0;
};

template <class Visit> void BroadphaseGrid::query(const Aabb& box, uint32_t self, Visit&& visit) {
    const CellRange range = rangeOf(box);
    if (range.cellCount() > kMaxCellsPerItem) {
        for (const uint32_t item : listed)
            if (item != self && itemBounds[item].overlaps(box)) visit(item);
        return;
    }
    const uint32_t current = nextStamp();
    for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x) {
        for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y) {
            for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z) {
                const uint32_t bucket = bucketOf(x, y, z);
                const uint32_t end = bucketEnd[bucket];
                for (uint32_t k = bucket ? bucketEnd[bucket - 1] : 0; k < end; ++k) {
                    const uint32_t item = cellItems[k];
                    if (item == self || stamps[item] == current) continue;
                    stamps[item] = current;
                    if (itemBounds[item].overlaps(box)) visit(item);
                }
            }
        }
    }
    for (const uint32_t item : oversized)
        if (item != self && itemBounds[item].overlaps(box)) visit(item);
}
