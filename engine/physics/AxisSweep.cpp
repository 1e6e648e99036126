#include "engine/physics/AxisSweep.h"

namespace {
// False for an extent that is not a number (bounds with a NaN or opposite infinities).
bool isNarrow(const Aabb& box) {
    return box.hi.x - box.lo.x <= AxisSweep::kWideExtent;
}
} // namespace

void AxisSweep::reserve(size_t items) {
    order.reserve(items);
    inOrder.reserve(items);
    wide.reserve(items);
}

void AxisSweep::rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present) {
    itemBounds = bounds;
    inOrder.resize(bounds.size(), 0);
    // The items still here and still narrow keep their places, with their new low x; the others leave.
    size_t kept = 0;
    for (const Entry entry : order) {
        const uint32_t item = entry.item;
        if (item < present.size() && present[item] && isNarrow(bounds[item])) {
            order[kept++] = Entry{bounds[item].lo.x, item};
        } else {
            inOrder[item] = 0;
        }
    }
    order.resize(kept);
    wide.clear();
    for (uint32_t item = 0; item < present.size(); ++item) {
        if (!present[item]) continue;
        const Aabb& box = bounds[item];
        if (!isNarrow(box)) {
            wide.push_back(item);
            continue;
        }
        if (!inOrder[item]) {
            inOrder[item] = 1;
            order.push_back(Entry{box.lo.x, item});
        }
    }
    // Insertion sort: the order of the last rebuild is nearly right.
    for (size_t k = 1; k < order.size(); ++k) {
        const Entry entry = order[k];
        size_t slot = k;
        for (; slot > 0 && entry.low < order[slot - 1].low; --slot)
            order[slot] = order[slot - 1];
        order[slot] = entry;
    }
}
