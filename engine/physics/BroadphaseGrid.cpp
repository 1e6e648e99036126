#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Keeps cell coordinates of far-away bounds inside int32 range.
constexpr float kCoordinateLimit = 1.0e9f;
constexpr uint32_t kMinBuckets = 64;

#if !defined(__SSE2__)
int32_t cellCoordinate(float value, float inverseCell) {
    // A NaN coordinate (a body sent to infinity) goes to cell 0 instead of an undefined conversion;
    // its boxes overlap nothing anyway.
    if (std::isnan(value)) return 0;
    const float scaled = std::clamp(value * inverseCell + 0.5f, -kCoordinateLimit, kCoordinateLimit);
    // floor() without the library call: truncate, then step down below zero (without a branch: the
    // sign of a coordinate is a coin toss across a field centred on the origin).
    const int32_t truncated = static_cast<int32_t>(scaled);
    return truncated - static_cast<int32_t>(static_cast<float>(truncated) > scaled);
}
#endif
} // namespace

void BroadphaseGrid::setCellSize(float size) {
    cell = size > 0.0f ? size : 1.0f;
    inverseCell = 1.0f / cell;
    cellsCurrent = false;
}

BroadphaseGrid::CellRange BroadphaseGrid::rangeOf(const Aabb& box) const {
#if defined(__SSE2__)
    // The three coordinates of a corner at once (every moved item's range is looked at each step), by
    // the steps of cellCoordinate (which other targets use); a NaN is masked to 0 before the clamp.
    const auto cells = [this](__m128 value) {
        __m128 scaled = _mm_add_ps(_mm_mul_ps(value, _mm_set1_ps(inverseCell)), _mm_set1_ps(0.5f));
        scaled = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
        scaled =
            _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-kCoordinateLimit)), _mm_set1_ps(kCoordinateLimit));
        const __m128i truncated = _mm_cvttps_epi32(scaled);
        return _mm_add_epi32(truncated, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(truncated), scaled)));
    };
    alignas(16) int32_t lo[4];
    alignas(16) int32_t hi[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), cells(_mm_setr_ps(box.lo.x, box.lo.y, box.lo.z, 0.0f)));
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), cells(_mm_setr_ps(box.hi.x, box.hi.y, box.hi.z, 0.0f)));
    return CellRange{{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
#else
    const float f = inverseCell;
    return CellRange{{cellCoordinate(box.lo.x, f), cellCoordinate(box.lo.y, f), cellCoordinate(box.lo.z, f)},
                     {cellCoordinate(box.hi.x, f), cellCoordinate(box.hi.y, f), cellCoordinate(box.hi.z, f)}};
#endif
}

uint32_t BroadphaseGrid::nextStamp() {
    // Stamp 0 means never visited. When the counter wraps, old stamps could match new ones, so all
    // are cleared and counting restarts at 1.
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        stamp = 1;
    }
    return stamp;
}

void BroadphaseGrid::reserve(size_t items) {
    constexpr size_t kCellsPerItem = 8; // a small box across a corner of the grid
    constexpr size_t kPairsPerItem = 4;
    listed.reserve(items);
    ranges.reserve(items);
    oversized.reserve(items);
    found.reserve(items);
    stamps.reserve(items);
    changedItems.reserve(items);
    queriedAt.reserve(items);
    queriedItems.reserve(items);
    pairList.reserve(items * kPairsPerItem);
    // At worst every listing has a bucket, and so a chunk, of its own.
    chunks.reserve(items * kCellsPerItem);
    heads.reserve(std::bit_ceil(2 * items * kCellsPerItem));
}

void BroadphaseGrid::update(std::span<const Aabb> bounds, std::span<const uint8_t> present,
                            std::span<const uint8_t> moved, std::span<const uint32_t> touched,
                            std::span<const uint8_t> queried, std::span<const uint32_t> groups) {
    itemBounds = bounds;
    itemPresent = present;
    itemQueried = queried;
    itemGroups = groups;
    stamps.resize(bounds.size(), 0u);
    itemMoved = moved;
    // Room for every present item, so that marking one is a plain store.
    if (changedItems.size() < present.size()) changedItems.resize(present.size());
    changedCount = 0;
    changedQueried = 0;
    allChanged = !cellsCurrent;
    if (allChanged) {
        relistAll();
        cellsCurrent = true;
    } else {
        relistChanged(touched);
    }
    mendPairs();
}

void BroadphaseGrid::markChanged(uint32_t item) {
    changedItems[changedCount++] = item;
    const bool queried = itemQueried[item] != 0;
    changedQueried += queried;
    if (queried != (queriedAt[item] != kNotQueried)) [[unlikely]]
        toggleQueried(item);
}

void BroadphaseGrid::toggleQueried(uint32_t item) {
    if (queriedAt[item] != kNotQueried) {
        leaveQueried(item);
        return;
    }
    queriedAt[item] = uint32_t(queriedItems.size());
    queriedItems.push_back(item);
}

void BroadphaseGrid::leaveQueried(uint32_t item) {
    const uint32_t at = queriedAt[item];
    if (at == kNotQueried) return;
    const uint32_t last = queriedItems.back();
    queriedItems[at] = last;
    queriedAt[last] = at;
    queriedItems.pop_back();
    queriedAt[item] = kNotQueried;
}

void BroadphaseGrid::relistChanged(std::span<const uint32_t> touched) {
    // Slots past the last update's are new.
    if (listed.size() < itemPresent.size()) {
        listed.resize(itemPresent.size(), Listing::None);
        ranges.resize(itemPresent.size());
        queriedAt.resize(itemPresent.size(), kNotQueried);
    }
    for (const uint32_t item : touched) {
        const Listing was = listed[item];
        if (!itemPresent[item]) {
            if (was == Listing::None) continue;
            unlist(item);
            leaveQueried(item);
            continue;
        }
        markChanged(item);
        const CellRange range = rangeOf(itemBounds[item]);
        if (was == Listing::InCells && range == ranges[item]) continue;
        if (was == Listing::Oversized && range.oversized()) continue;
        if (was != Listing::None) unlist(item);
        list(item, range);
    }
    if (listings > heads.size()) {
        resetTable(std::bit_ceil(static_cast<uint32_t>(2 * listings)));
        for (uint32_t item = 0; item < listed.size(); ++item)
            if (listed[item] == Listing::InCells)
                forEachCell(ranges[item],
                            [&](int32_t x, int32_t y, int32_t z) { addToBucket(bucketOf(x, y, z), item); });
    }
}

void BroadphaseGrid::relistAll() {
    listed.assign(itemPresent.size(), Listing::None);
    ranges.resize(itemPresent.size());
    queriedAt.assign(itemPresent.size(), kNotQueried);
    queriedItems.clear();
    oversized.clear();
    listings = 0;
    size_t wanted = 0;
    for (uint32_t item = 0; item < itemPresent.size(); ++item) {
        if (!itemPresent[item]) continue;
        markChanged(item);
        const CellRange range = ranges[item] = rangeOf(itemBounds[item]);
        if (range.oversized()) continue;
        wanted += size_t(range.hi[0] - range.lo[0] + 1) * size_t(range.hi[1] - range.lo[1] + 1) *
                  size_t(range.hi[2] - range.lo[2] + 1);
    }
    resetTable(std::bit_ceil(std::max<uint32_t>(kMinBuckets, static_cast<uint32_t>(2 * wanted))));
    for (uint32_t item = 0; item < itemPresent.size(); ++item)
        if (itemPresent[item]) list(item, ranges[item]);
}

void BroadphaseGrid::mendPairs() {
    std::erase_if(pairList, [&](uint64_t pair) {
        const uint32_t a = uint32_t(pair >> 32);
        const uint32_t b = uint32_t(pair);
        return listed[a] == Listing::None || listed[b] == Listing::None || isChanged(a) || isChanged(b);
    });
    // The pairs of the changed items that are not queried with the queried items that did not change
    // are looked for from whichever side has fewer items: a field of drifting rocks with a few pieces of
    // gold lying among them asks the gold, and gold lying in a field with a few rocks asks the rocks.
    const size_t steadyQueried = queriedItems.size() - changedQueried;
    const size_t changedUnqueried = changedCount - changedQueried;
    if (steadyQueried >= changedUnqueried) {
        for (size_t k = 0; k < changedCount; ++k)
            findPairsOf(changedItems[k]);
        return;
    }
    for (const uint32_t item : queriedItems) {
        if (isChanged(item)) {
            findPairsOf(item);
        } else {
            findChangedUnqueried(item);
        }
    }
}

void BroadphaseGrid::addPair(uint32_t a, uint32_t b) {
    pairList.push_back(a < b ? uint64_t(a) << 32 | b : uint64_t(b) << 32 | a);
}

// A pair of two changed items is met from both: the queried one takes it, the lower one when both are.
void BroadphaseGrid::findPairsOf(uint32_t self) {
    const bool queried = itemQueried[self] != 0;
    gather(self);
    for (const uint32_t other : found) {
        const bool otherQueried = itemQueried[other] != 0;
        if (isChanged(other)) {
            if (!queried || (otherQueried && other < self)) continue;
        } else if (!queried && !otherQueried) {
            continue;
        }
        addPair(self, other);
    }
}

void BroadphaseGrid::findChangedUnqueried(uint32_t self) {
    gather(self);
    for (const uint32_t other : found)
        if (isChanged(other) && !itemQueried[other]) addPair(self, other);
}

void BroadphaseGrid::resetTable(uint32_t buckets) {
    bucketMask = buckets - 1;
    heads.assign(buckets, kNoChunk);
    chunks.clear();
    freeChunks = kNoChunk;
}

void BroadphaseGrid::list(uint32_t item, const CellRange& range) {
    if (range.oversized()) {
        listed[item] = Listing::Oversized;
        oversized.push_back(item);
        return;
    }
    listed[item] = Listing::InCells;
    ranges[item] = range;
    forEachCell(range, [&](int32_t x, int32_t y, int32_t z) {
        addToBucket(bucketOf(x, y, z), item);
        ++listings;
    });
}

void BroadphaseGrid::unlist(uint32_t item) {
    if (listed[item] == Listing::Oversized) {
        oversized.erase(std::find(oversized.begin(), oversized.end(), item));
    } else {
        forEachCell(ranges[item], [&](int32_t x, int32_t y, int32_t z) {
            removeFromBucket(bucketOf(x, y, z), item);
            --listings;
        });
    }
    listed[item] = Listing::None;
}

uint32_t BroadphaseGrid::takeChunk() {
    if (freeChunks == kNoChunk) {
        chunks.emplace_back();
        return static_cast<uint32_t>(chunks.size() - 1);
    }
    const uint32_t chunk = freeChunks;
    freeChunks = chunks[chunk].next;
    return chunk;
}

void BroadphaseGrid::addToBucket(uint32_t bucket, uint32_t item) {
    uint32_t head = heads[bucket];
    if (head == kNoChunk || chunks[head].count == kChunkItems) {
        const uint32_t chunk = takeChunk();
        chunks[chunk].count = 0;
        chunks[chunk].next = head;
        heads[bucket] = head = chunk;
    }
    Chunk& first = chunks[head];
    first.items[first.count++] = item;
}

// The head chunk's last item takes the place of the one that leaves, so only the head is ever part full.
void BroadphaseGrid::removeFromBucket(uint32_t bucket, uint32_t item) {
    const uint32_t head = heads[bucket];
    Chunk& first = chunks[head];
    const uint32_t last = first.items[--first.count];
    if (last != item) {
        bool replaced = false;
        for (uint32_t chunk = head; chunk != kNoChunk && !replaced; chunk = chunks[chunk].next) {
            Chunk& c = chunks[chunk];
            const uint32_t end = chunk == head ? first.count : kChunkItems;
            uint32_t* const spot = std::find(c.items, c.items + end, item);
            if (spot == c.items + end) continue;
            *spot = last;
            replaced = true;
        }
    }
    if (first.count == 0) {
        heads[bucket] = first.next;
        first.next = freeChunks;
        freeChunks = head;
    }
}

void BroadphaseGrid::gather(uint32_t self) {
    found.clear();
    const Aabb& box = itemBounds[self];
    const uint32_t group = itemGroups[self];
    // Itself, and the items of its group (a burst of pieces lying on one spot fills a cell).
    const auto kin = [&](uint32_t item) { return item == self || (group != 0 && itemGroups[item] == group); };
    if (listed[self] == Listing::Oversized) {
        for (uint32_t item = 0; item < listed.size(); ++item)
            if (listed[item] != Listing::None && !kin(item) && itemBounds[item].overlaps(box))
                found.push_back(item);
        return;
    }
    const uint32_t current = nextStamp();
    forEachCell(ranges[self], [&](int32_t x, int32_t y, int32_t z) {
        for (uint32_t chunk = heads[bucketOf(x, y, z)]; chunk != kNoChunk; chunk = chunks[chunk].next) {
            const Chunk& c = chunks[chunk];
            for (uint32_t k = 0; k < c.count; ++k) {
                const uint32_t item = c.items[k];
                if (kin(item) || stamps[item] == current) continue;
                stamps[item] = current;
                if (itemBounds[item].overlaps(box)) found.push_back(item);
            }
        }
    });
    for (const uint32_t item : oversized)
        if (!kin(item) && itemBounds[item].overlaps(box)) found.push_back(item);
}
