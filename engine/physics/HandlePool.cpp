/*
 * Recycles slots through a stack, so the slot released last is the first handed out again.
 */
#include "engine/physics/HandlePool.h"

uint32_t HandlePool::allocate() {
    if (!freeSlots.empty()) {
        const uint32_t index = freeSlots.back();
        freeSlots.pop_back();
        live[index] = 1;
        return index;
    }
    generations.push_back(1);
    live.push_back(1);
    return capacity() - 1;
}

void HandlePool::reserve(uint32_t slots) {
    generations.reserve(slots);
    live.reserve(slots);
    freeSlots.reserve(slots);
}

void HandlePool::release(uint32_t index) {
    live[index] = 0;
    // The first release moves 1 to 2, so allocate can reuse the slot without touching its
    // generation.
    ++generations[index];
    freeSlots.push_back(index);
}
