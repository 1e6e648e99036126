#include "engine/physics/OverlapHistory.h"

#include <algorithm>
#include <utility>

void OverlapHistory::reserveSlots(uint32_t slots) {
    for (Pairs* pairs : {&previous, &current}) {
        if (pairs->count.size() >= slots) continue;
        pairs->start.resize(slots, 0u);
        pairs->count.resize(slots, 0u);
    }
}

void OverlapHistory::reservePairs(size_t pairs) {
    previous.partners.reserve(pairs);
    current.partners.reserve(pairs);
}

void OverlapHistory::forget(uint32_t owner) {
    previous.count[owner] = 0;
    current.count[owner] = 0;
}

void OverlapHistory::beginStep() {
    std::swap(previous, current);
    current.partners.clear();
}

void OverlapHistory::beginOwner(uint32_t owner) {
    current.start[owner] = static_cast<uint32_t>(current.partners.size());
}

bool OverlapHistory::record(uint32_t owner, ColliderHandle partner) {
    current.partners.push_back(partner);
    const auto first = previous.partners.begin() + previous.start[owner];
    const auto last = first + previous.count[owner];
    return std::find(first, last, partner) == last;
}

void OverlapHistory::endOwner(uint32_t owner) {
    current.count[owner] = static_cast<uint32_t>(current.partners.size()) - current.start[owner];
}
