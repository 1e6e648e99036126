#pragma once
// Items ordered by the low x of their bounds, for overlap queries over a few hundred items: a query
// looks only at the items whose low x lies within reach of its own bounds. The order is kept from one
// rebuild to the next, so when the items moved a little it is mended in about linear time. Items
// wider on x than kWideExtent (a playfield edge) would widen every query's reach; they are kept in a
// short list of their own that every query visits, as are items whose bounds are not numbers.
#include "engine/physics/Aabb.h"

#include <cstdint>
#include <span>
#include <vector>

class AxisSweep {
public:
    static constexpr float kWideExtent = 16.0f;

    // Orders item i for every i whose `present` flag is set, with bounds[i]. Both spans must stay
    // unchanged and alive while queries run.
    void rebuild(std::span<const Aabb> bounds, std::span<const uint8_t> present);

    // Appends to `found` every item other than `self` (a present one) whose bounds overlap its bounds,
    // once each, in no particular order.
    void query(uint32_t self, std::vector<uint32_t>& found) const;

private:
    // The lowest low x an item that overlaps `box` can have.
    float reachFrom(const Aabb& box) const;

    std::span<const Aabb> itemBounds;
    std::vector<uint32_t> order;  // the narrow items, by low x
    std::vector<float> orderLow;  // their low x, in that order
    std::vector<uint8_t> inOrder; // per item
    std::vector<uint32_t> wide;
    float widest = 0.0f; // the largest x extent of a narrow item
};
