#pragma once
// Hands out slot indices with generations. A released slot is reused with a new generation,
// so handles to what lived there before are recognised as stale.
#include <cstdint>
#include <span>
#include <vector>

class HandlePool {
public:
    // Returns a free slot, growing the pool by one when none is free.
    uint32_t allocate();
    void release(uint32_t index);
    // Makes room for `slots` slots, so that allocating and releasing up to that many allocate nothing.
    void reserve(uint32_t slots);

    bool isLive(uint32_t index, uint32_t generation) const {
        return isLive(index) && generations[index] == generation;
    }
    bool isLive(uint32_t index) const { return index < generations.size() && live[index] != 0; }
    uint32_t generation(uint32_t index) const { return generations[index]; }
    // Number of slots ever allocated; live and free slots are below it.
    uint32_t capacity() const { return static_cast<uint32_t>(generations.size()); }
    // One flag per slot below capacity(), set for live slots.
    std::span<const uint8_t> liveFlags() const { return live; }

private:
    std::vector<uint32_t> generations;
    std::vector<uint8_t> live;
    std::vector<uint32_t> freeSlots;
};
