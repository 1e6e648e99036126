#pragma once
// Axis-aligned bounds in world space; touching bounds count as overlapping.
#include "engine/core/Math.h"

struct Aabb {
    Vec3 lo{0.0f};
    Vec3 hi{0.0f};

    bool overlaps(const Aabb& other) const {
        return lo.x <= other.hi.x && other.lo.x <= hi.x && lo.y <= other.hi.y && other.lo.y <= hi.y &&
               lo.z <= other.hi.z && other.lo.z <= hi.z;
    }
};
