#include "engine/physics/OverlapHistory.h"

#include <utility>

void OverlapHistory::reservePairs(size_t pairs) {
    previous.reserve(pairs);
    current.reserve(pairs);
}

void OverlapHistory::beginStep() {
    std::swap(previous, current);
    current.clear();
    next = 0;
}

bool OverlapHistory::record(ColliderHandle owner, ColliderHandle partner) {
    const Pair pair{owner, partner};
    current.push_back(pair);
    const uint64_t slots = pair.slots();
    while (next < previous.size() && previous[next].slots() < slots)
        ++next;
    return next == previous.size() || previous[next].slots() != slots || previous[next].owner != owner ||
           previous[next].partner != partner;
}
