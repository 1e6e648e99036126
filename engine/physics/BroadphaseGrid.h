#pragma once
// Spatial hash over a uniform grid of cubic cells, and the overlapping pairs of the items in it, both
// kept from one update to the next. An item is listed again only when the cells its bounds cover change,
// and only the items that changed are looked up for their pairs: a pair of two items that stayed as they
// were keeps what it was. So a step in which most items stay put (a field of gold lying where it fell)
// costs a query of the few that moved, and little else.
// Cells are centred on multiples of the cell size, so a playfield on the plane y = 0 keeps its
// colliders in one layer of cells. An item is listed in every cell its bounds cover; an item that
// would cover more than kMaxCellsPerItem cells (a playfield edge, a big static trigger) is kept in a
// short separate list instead, which every query visits, and a query of such a size visits every
// item. A bucket of the table keeps its items in a chain of small chunks from a shared pool; the table
// doubles when it holds more listings than buckets, so crowded buckets stay rare.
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

    // Lists item i for every i whose `present` flag is set, with bounds[i], and brings the pairs up to
    // date. `moved` flags the items that changed since the last update, and `touched` lists each of them
    // once: those that came or went, and those whose bounds, `queried` flag or group (`groups`, 0 for
    // none) changed, or that are another item than before (a slot given to a new item).
    void update(std::span<const Aabb> bounds, std::span<const uint8_t> present,
                std::span<const uint8_t> moved, std::span<const uint32_t> touched,
                std::span<const uint8_t> queried, std::span<const uint32_t> groups);
    // Makes room for `items` items, each in a few cells and a few pairs.
    void reserve(size_t items);
    // The hashed table's size: it follows how many cells the listed items take.
    size_t bucketCount() const { return heads.size(); }

    // Every pair of listed items whose bounds overlap, of which at least one is queried and which are
    // not of one group, as (lower item << 32 | higher item), in no particular order.
    std::span<const uint64_t> pairs() const { return pairList; }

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

    // Brings the listings up to date and marks the items whose pairs are to be found again.
    void relistChanged(std::span<const uint32_t> touched);
    bool isChanged(uint32_t item) const { return allChanged || itemMoved[item]; }
    // Takes the item's pairs to be found again, and keeps the list of queried items up to date.
    void markChanged(uint32_t item);
    void toggleQueried(uint32_t item);
    void leaveQueried(uint32_t item);
    // Drops the pairs of changed or gone items, then finds the changed items' pairs.
    void mendPairs();
    void addPair(uint32_t a, uint32_t b);
    void findPairsOf(uint32_t self);
    // The pairs of a queried item that did not change with the changed items that are not queried.
    void findChangedUnqueried(uint32_t self);
    uint32_t nextStamp();
    // The items overlapping `self` and not of its group into `found`.
    void gather(uint32_t self);

    float cell = 8.0f;
    float inverseCell = 0.125f;
    std::span<const Aabb> itemBounds;
    std::span<const uint8_t> itemPresent;
    std::span<const uint8_t> itemQueried;
    std::span<const uint32_t> itemGroups;
    std::span<const uint8_t> itemMoved;
    bool cellsCurrent = false; // the table lists every present item (false after a new cell size)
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
    bool allChanged = false;            // every item is listed afresh in this update
    std::vector<uint32_t> changedItems; // the present items whose pairs are found again
    size_t changedCount = 0;
    size_t changedQueried = 0; // of those, the queried ones
    static constexpr uint32_t kNotQueried = UINT32_MAX;
    std::vector<uint32_t> queriedAt;    // per item: its place in queriedItems
    std::vector<uint32_t> queriedItems; // the listed items that are queried, in no particular order
    std::vector<uint64_t> pairList;
};

template <class Each> void BroadphaseGrid::forEachCell(const CellRange& range, Each&& each) {
    for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
        for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
            for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z)
                each(x, y, z);
}
