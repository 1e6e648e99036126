#pragma once
// Items ordered by the low x of their bounds, for finding the overlapping pairs among a few hundred
// items in one sweep along x. The order is kept from one rebuild to the next, so when the items moved a
// little it is mended in about linear time. Items wider on x than kWideExtent (a playfield edge) and
// items whose bounds are not numbers are kept in a short list of their own, each checked against the
// items whose low x lies within its reach on x.
#include "engine/physics/Aabb.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

class AxisSweep {
public:
    static constexpr float kWideExtent = 16.0f;

    // Orders item i for every i whose `present` flag is set, with bounds[i]. Both spans must stay
    // unchanged and alive while queries run.
    void rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present);
    // Makes room for `items` items.
    void reserve(size_t items);

    // Calls visit(a, b) once for every pair of present items whose bounds overlap, of which at least
    // one is queried (its `queried` flag set) and which are not of one group (`groups`, 0 for none), in
    // no particular order. Each narrow item meets only the items after it in the order whose low x lies
    // within its own bounds.
    template <class Visit>
    void forEachPair(std::span<const uint8_t> queried, std::span<const uint32_t> groups, Visit&& visit) const;

private:
    struct Entry {
        float low; // the item's low x
        uint32_t item;
    };

    std::span<const Aabb> itemBounds;
    std::vector<Entry> order;     // the narrow items, by low x
    std::vector<uint8_t> inOrder; // per item
    std::vector<uint32_t> wide;
};

template <class Visit>
void AxisSweep::forEachPair(std::span<const uint8_t> queried, std::span<const uint32_t> groups,
                            Visit&& visit) const {
    // What an item brings to its pairs, copied out so that the visits (which store pairs) do not make
    // the compiler read it again for every partner.
    struct Side {
        Aabb box;
        bool queried;
        uint32_t group;
        bool meets(uint32_t other, std::span<const uint8_t> queried, std::span<const uint32_t> groups) const {
            return (this->queried || queried[other]) && (group == 0 || group != groups[other]);
        }
    };
    for (size_t k = 0; k < order.size(); ++k) {
        const uint32_t a = order[k].item;
        const Side side{itemBounds[a], queried[a] != 0, groups[a]};
        for (size_t j = k + 1; j < order.size() && order[j].low <= side.box.hi.x; ++j) {
            const uint32_t b = order[j].item;
            if (side.meets(b, queried, groups) && itemBounds[b].overlaps(side.box)) visit(a, b);
        }
    }
    for (size_t w = 0; w < wide.size(); ++w) {
        const uint32_t a = wide[w];
        const Side side{itemBounds[a], queried[a] != 0, groups[a]};
        // A narrow item reaches at most kWideExtent beyond its low x; twice that leaves room for rounding.
        const float from = side.box.lo.x - 2.0f * kWideExtent;
        const auto first = std::lower_bound(order.begin(), order.end(), from,
                                            [](const Entry& e, float x) { return e.low < x; });
        for (auto entry = first; entry != order.end() && entry->low <= side.box.hi.x; ++entry)
            if (side.meets(entry->item, queried, groups) && itemBounds[entry->item].overlaps(side.box))
                visit(a, entry->item);
        for (size_t v = w + 1; v < wide.size(); ++v) {
            const uint32_t b = wide[v];
            if (side.meets(b, queried, groups) && itemBounds[b].overlaps(side.box)) visit(a, b);
        }
    }
}
