#pragma once
// The overlapping pairs of the previous step and of the current one, to tell which pairs began to
// overlap. A pair is (owner, partner), the owner one fixed collider of the two; a step records its pairs
// in ascending order of owner slot, then partner slot, and each is looked up in the previous step's by
// one walk along both. Pairs are told apart by their handles, so a collider made in the slot of a
// destroyed one is a new partner.
#include "engine/physics/PhysicsTypes.h"

#include <cstddef>
#include <cstdint>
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
        uint64_t slots() const { return uint64_t(owner.index) << 32 | partner.index; }
    };

    std::vector<Pair> previous;
    std::vector<Pair> current;
    size_t next = 0; // the first previous pair not below the last recorded one
};
