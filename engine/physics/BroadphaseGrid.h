#pragma once
// Spatial hash over a uniform grid of cubic cells, kept from one update to the next: an item is listed
// again only when the cells its bounds cover change, so a step in which most items stay within their
// cells costs a look at the moved items' bounds and little else.
// Cells are centred on multiples of the cell size, so a playfield on the plane y = 0 keeps its
// colliders in one layer of cells. An item is listed in every cell its bounds cover; an item that
// would cover more than kMaxCellsPerItem cells (a playfield edge, a big static trigger) is kept in a
// short separate list instead, which every query visits, and a query of such a size visits every
// item. A bucket of the table keeps its items in a chain of small chunks from a shared pool; the table
// doubles when it holds more listings than buckets, so crowded buckets stay rare.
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

    // Lists item i for every i whose `present` flag is set, with bounds[i]. `moved` flags the items
    // whose bounds changed since the last update; an item that was not listed before is looked at
    // whatever its flag. `bounds` and `present` must stay unchanged and alive while queries run.
    void update(std::span<const Aabb> bounds, std::span<const uint8_t> present,
                std::span<const uint8_t> moved);
    // Makes room for `items` items, each in a few cells.
    void reserve(size_t items);
    // The hashed table's size: it follows how many cells the listed items take.
    size_t bucketCount() const { return heads.size(); }

    // Calls visit(a, b) once for every pair of listed items whose bounds overlap, of which at least one
    // is queried (its `queried` flag set) and which are not of one group (`groups`, 0 for none), in no
    // particular order.
    template <class Visit>
    void forEachPair(std::span<const uint8_t> queried, std::span<const uint32_t> groups, Visit&& visit);

private:
    static constexpr uint32_t kChunkItems = 6;
    static constexpr uint32_t kNoChunk = UINT32_MAX;

    struct CellRange {
        int32_t lo[3];
        int32_t hi[3];
        bool operator==(const CellRange&) const = default;
        bool oversized() const {
            int64_t count = 1;
            for (int k = 0; k < 3; ++k) {
                const int64_t n = int64_t(hi[k]) - int64_t(lo[k]) + 1;
                if (n > kMaxCellsPerItem) return true;
                count *= n;
            }
            return count > kMaxCellsPerItem;
        }
    };
    // Items of one bucket; only the first chunk of a bucket's chain may be part full.
    struct Chunk {
        uint32_t items[kChunkItems];
        uint32_t count;
        uint32_t next;
    };
    enum class Listing : uint8_t { None, InCells, Oversized };

    CellRange rangeOf(const Aabb& box) const;
    int32_t cellCoordinate(float value) const;
    static uint32_t cellHash(int32_t x, int32_t y, int32_t z) {
        return uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
    }
    uint32_t bucketOf(int32_t x, int32_t y, int32_t z) const { return cellHash(x, y, z) & bucketMask; }
    template <class Each> static void forEachCell(const CellRange& range, Each&& each);

    // Lists every present item afresh, the table sized for them.
    void relistAll();
    // Empties the table and gives it `buckets` buckets (a power of two); listings are kept as they are.
    void resetTable(uint32_t buckets);
    void list(uint32_t item, const CellRange& range);
    void unlist(uint32_t item);
    void addToBucket(uint32_t bucket, uint32_t item);
    void removeFromBucket(uint32_t bucket, uint32_t item);
    uint32_t takeChunk();

    uint32_t nextStamp();
    // The items overlapping `self` and not of its group into `found`.
    void gather(uint32_t self, std::span<const uint32_t> groups);

    float cell = 4.0f;
    float inverseCell = 0.25f;
    std::span<const Aabb> itemBounds;
    std::span<const uint8_t> itemPresent;
    bool swept = false;        // the sweep answers the queries of this update
    bool cellsCurrent = false; // the table lists every present item (false after a swept update)
    AxisSweep sweep;
    uint32_t bucketMask = 0;
    std::vector<uint32_t> heads; // per bucket: its first chunk, or kNoChunk
    std::vector<Chunk> chunks;
    uint32_t freeChunks = kNoChunk; // chain of chunks that hold nothing
    size_t listings = 0;            // (cell, item) listings in the table
    std::vector<Listing> listed;    // per item
    std::vector<CellRange> ranges;  // per item listed in cells: the cells it is listed in
    std::vector<uint32_t> oversized;
    std::vector<uint32_t> stamps; // last query that visited each item
    std::vector<uint32_t> found;  // the current query's items
    uint32_t stamp = 0;
};

template <class Each> void BroadphaseGrid::forEachCell(const CellRange& range, Each&& each) {
    for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
        for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
            for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z)
                each(x, y, z);
}

template <class Visit>
void BroadphaseGrid::forEachPair(std::span<const uint8_t> queried, std::span<const uint32_t> groups,
                                 Visit&& visit) {
    if (swept) {
        sweep.forEachPair(queried, groups, visit);
        return;
    }
    for (uint32_t item = 0; item < queried.size(); ++item) {
        if (!queried[item] || listed[item] == Listing::None) continue;
        gather(item, groups);
        // A pair of two queried items is met from both; the lower one's query takes it.
        for (const uint32_t other : found)
            if (!queried[other] || other > item) visit(item, other);
    }
}
