#pragma once
// Spatial hash over a uniform grid of cubic cells, rebuilt from scratch by a counting sort.
// Cells are centred on multiples of the cell size, so a playfield on the plane y = 0 keeps its
// colliders in one layer of cells. An item is listed in every cell its bounds cover; an item that
// would cover more than kMaxCellsPerItem cells (a playfield edge, a big static trigger) is kept in a
// short separate list instead, which every query visits, and a query of such a size visits every
// item. The bucket table is sized from the cell insertions, so crowded cells stay rare.
// Up to kMaxSweptItems items (a level's field), ordering them along x costs less than listing the
// cells, and an AxisSweep finds the pairs instead.
#include "engine/physics/Aabb.h"
#include "engine/physics/AxisSweep.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

class BroadphaseGrid {
public:
    static constexpr int64_t kMaxCellsPerItem = 64;
    static constexpr size_t kMaxSweptItems = 512;

    void setCellSize(float size);
    float cellSize() const { return cell; }

    // Lists item i for every i whose `present` flag is set, with bounds[i]. Both spans must stay
    // unchanged and alive while queries run.
    void rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present);
    // Makes room for `items` items, each in a few cells.
    void reserve(size_t items);

    // Calls visit(a, b) once for every pair of listed items whose bounds overlap and of which at least
    // one is queried (its `queried` flag set), in no particular order.
    template <class Visit> void forEachPair(std::span<const uint8_t> queried, Visit&& visit);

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

    void buildCells();
    CellRange rangeOf(const Aabb& box) const;
    int32_t cellCoordinate(float value) const;
    static uint32_t cellHash(int32_t x, int32_t y, int32_t z) {
        return uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
    }
    uint32_t bucketOf(int32_t x, int32_t y, int32_t z) const { return cellHash(x, y, z) & bucketMask; }
    uint32_t nextStamp();
    // The items overlapping `self` into `found`.
    void gather(uint32_t self);

    float cell = 4.0f;
    float inverseCell = 0.25f;
    std::span<const Aabb> itemBounds;
    bool swept = false; // the sweep answers the queries of this rebuild, and no cells were built
    AxisSweep sweep;
    uint32_t bucketMask = 0;
    std::vector<uint32_t> bucketEnd; // items of bucket b: [b ? bucketEnd[b - 1] : 0, bucketEnd[b])
    std::vector<uint32_t> cellItems;
    std::vector<Insertion> insertions;
    std::vector<uint32_t> oversized;
    std::vector<uint32_t> listed;  // every present item, ascending (cells only)
    std::vector<CellRange> ranges; // per item: the cells it was listed in
    std::vector<uint32_t> stamps;  // last query that visited each item
    std::vector<uint32_t> found;   // the current query's items
    uint32_t stamp = 0;
};

template <class Visit> void BroadphaseGrid::forEachPair(std::span<const uint8_t> queried, Visit&& visit) {
    if (swept) {
        sweep.forEachPair(queried, visit);
        return;
    }
    for (const uint32_t item : listed) {
        if (!queried[item]) continue;
        gather(item);
        // A pair of two queried items is met from both; the lower one's query takes it.
        for (const uint32_t other : found)
            if (!queried[other] || other > item) visit(item, other);
    }
}
