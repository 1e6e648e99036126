#pragma once
// The overlapping pairs of the previous step and of the current one, stored per owning collider
// (a pair is owned by one fixed collider of the two), to tell which pairs began to overlap.
// Each owner's partners are contiguous: a step records owner by owner between beginOwner and endOwner.
#include "engine/physics/PhysicsTypes.h"

#include <cstdint>
#include <vector>

class OverlapHistory {
public:
    // Makes room for owners with slot indices below `slots`; new slots own nothing.
    void reserveSlots(uint32_t slots);
    // Makes room for `pairs` pairs in each step.
    void reservePairs(size_t pairs);
    // Drops every pair that `owner` owns, in both steps.
    void forget(uint32_t owner);

    // Starts a step: the current pairs become the previous ones.
    void beginStep();
    void beginOwner(uint32_t owner);
    // Records that `owner` overlaps `partner` now; true when they did not overlap in the previous step.
    bool record(uint32_t owner, ColliderHandle partner);
    void endOwner(uint32_t owner);

private:
    struct Pairs {
        std::vector<ColliderHandle> partners;
        std::vector<uint32_t> start; // per owner slot
        std::vector<uint32_t> count; // per owner slot
    };

    Pairs previous;
    Pairs current;
};
