#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Math.h"

// Seedable random source with a fixed algorithm, so a seed gives the same run on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }
    void setSeed(uint64_t seed);
    // The whole generator state: a source set to it draws what this one draws next.
    std::array<uint64_t, 2> state() const { return {state_[0], state_[1]}; }
    void setState(const std::array<uint64_t, 2>& s);
    uint64_t next();
    // Uniform integer in [a, b); equal bounds give a; a > b draws from [b, a).
    int range(int a, int b);
    // Uniform float in [a, b].
    float range(float a, float b);
    // Uniform float in [0, 1).
    float value();
    // Uniform point inside the unit sphere.
    Vec3 insideUnitSphere();

private:
    uint64_t state_[2] = {0, 0};
};
