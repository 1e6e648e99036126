#pragma once
// The overlapping pairs of the previous step and of the current one, to tell which pairs began to
// overlap. A pair is owned by one fixed collider of the two, and a step records its pairs in ascending
// order of owner slot, then partner slot. Handles carry generations: colliders made since in the slots
// of an old pair make a new pair.
#include "engine/physics/PhysicsTypes.h"

#include <cstddef>
#include <vector>

class OverlapHistory {
public:
    // Makes room for `pairs` pairs in each step.
    void reservePairs(size_t pairs);

    // Starts a step: the current pairs become the previous ones.
    void beginStep();
    // Records that `owner` overlaps `partner` now; true when they did not overlap in the previous step.
    bool record(ColliderHandle owner, ColliderHandle partner);

private:
    struct Pair {
        ColliderHandle owner;
        ColliderHandle partner;
    };

    std::vector<Pair> previous;
    std::vector<Pair> current;
    size_t passed = 0; // previous pairs that come before the last one recorded
};
