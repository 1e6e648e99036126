#include "engine/physics/OverlapHistory.h"

#include <utility>

void OverlapHistory::reservePairs(size_t pairs) {
    previous.reserve(pairs);
    current.reserve(pairs);
}

void OverlapHistory::beginStep() {
    std::swap(previous, current);
    current.clear();
    passed = 0;
}

// Both steps are in the same order, so one walk through the previous pairs serves the whole step.
bool OverlapHistory::record(ColliderHandle owner, ColliderHandle partner) {
    current.push_back(Pair{owner, partner});
    const auto comesBefore = [&](const Pair& p) {
        return p.owner.index < owner.index ||
               (p.owner.index == owner.index && p.partner.index < partner.index);
    };
    while (passed < previous.size() && comesBefore(previous[passed]))
        ++passed;
    return passed == previous.size() || previous[passed].owner != owner ||
           previous[passed].partner != partner;
}
