#include "engine/physics/BroadphaseGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {
// Keeps cell coordinates of far-away bounds inside int32 range.
constexpr float kCoordinateLimit = 1.0e9f;
} // namespace

void BroadphaseGrid::setCellSize(float size) {
    cell = size > 0.0f ? size : 1.0f;
    inverseCell = 1.0f / cell;
}

int32_t BroadphaseGrid::cellCoordinate(float value) const {
    // A NaN coordinate (a body sent to infinity) goes to cell 0 instead of an undefined conversion;
    // its boxes overlap nothing anyway.
    if (std::isnan(value)) return 0;
    const float scaled = std::clamp(value * inverseCell + 0.5f, -kCoordinateLimit, kCoordinateLimit);
    // floor() without the library call: truncate, then step down below zero.
    const int32_t truncated = static_cast<int32_t>(scaled);
    return static_cast<float>(truncated) > scaled ? truncated - 1 : truncated;
}

BroadphaseGrid::CellRange BroadphaseGrid::rangeOf(const Aabb& box) const {
    return CellRange{{cellCoordinate(box.lo.x), cellCoordinate(box.lo.y), cellCoordinate(box.lo.z)},
                     {cellCoordinate(box.hi.x), cellCoordinate(box.hi.y), cellCoordinate(box.hi.z)}};
}

uint32_t BroadphaseGrid::nextStamp() {
    if (++stamp == 0) {
        std::fill(stamps.begin(), stamps.end(), 0u);
        stamp = 1;
    }
    return stamp;
}

void BroadphaseGrid::reserve(size_t items) {
    constexpr size_t kCellsPerItem = 8; // a small box across a corner of the grid
    sweep.reserve(items);
    listed.reserve(items);
    oversized.reserve(items);
    found.reserve(items);
    stamps.reserve(items);
    ranges.reserve(items);
    insertions.reserve(items * kCellsPerItem);
    cellItems.reserve(items * kCellsPerItem);
    bucketEnd.reserve(std::bit_ceil(2 * items * kCellsPerItem));
}

void BroadphaseGrid::rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present) {
    itemBounds = bounds;
    size_t count = 0;
    for (const uint8_t flag : present)
        count += flag != 0;
    swept = count <= kMaxSweptItems;
    if (swept) {
        sweep.rebuild(bounds, present);
        return;
    }
    listed.clear();
    for (uint32_t item = 0; item < present.size(); ++item)
        if (present[item]) listed.push_back(item);
    buildCells();
}

void BroadphaseGrid::buildCells() {
    const size_t count = itemBounds.size();
    stamps.resize(count, 0u);
    ranges.resize(count);
    oversized.clear();
    insertions.clear();
    for (const uint32_t item : listed) {
        const CellRange range = ranges[item] = rangeOf(itemBounds[item]);
        if (range.cellCount() > kMaxCellsPerItem) {
            oversized.push_back(item);
            continue;
        }
        for (int32_t x = range.lo[0]; x <= range.hi[0]; ++x)
            for (int32_t y = range.lo[1]; y <= range.hi[1]; ++y)
                for (int32_t z = range.lo[2]; z <= range.hi[2]; ++z)
                    insertions.push_back(Insertion{cellHash(x, y, z), item});
    }
    const uint32_t buckets =
        std::bit_ceil(std::max<uint32_t>(64u, 2u * static_cast<uint32_t>(insertions.size())));
    bucketMask = buckets - 1;
    bucketEnd.assign(buckets, 0u);
    for (Insertion& insertion : insertions) {
        insertion.bucket &= bucketMask;
        ++bucketEnd[insertion.bucket];
    }
    uint32_t start = 0;
    for (uint32_t& end : bucketEnd) {
        const uint32_t size = end;
        end = start;
        start += size;
    }
    cellItems.resize(insertions.size());
    for (const Insertion& insertion : insertions)
        cellItems[bucketEnd[insertion.bucket]++] = insertion.item;
}

void BroadphaseGrid::gather(uint32_t self) {
    found.clear();
    const Aabb& box = itemBounds[self];
    const CellRange& range = ranges[self];
    if (range.cellCount() > kMaxCellsPerItem) {
        for (const uint32_t item : listed)
            if (item != self && itemBounds[item].overlaps(box)) found.push_back(item);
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
                    if (itemBounds[item].overlaps(box)) found.push_back(item);
                }
            }
        }
    }
    for (const uint32_t item : oversized)
        if (item != self && itemBounds[item].overlaps(box)) found.push_back(item);
}
