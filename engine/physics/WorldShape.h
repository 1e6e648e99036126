#pragma once
// A collider's shape placed in the world: the form on which overlap and ray tests run.
// Touching shapes count as overlapping.
#include "engine/physics/Aabb.h"
#include "engine/physics/PhysicsTypes.h"

#include <optional>

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    bool axisAligned = false; // box whose axes are the world axes, so its bounds are the box itself
    Vec3 center{0.0f};
    Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}; // box: its local axes; capsule: axes[0]
    Vec3 halfExtents{0.0f}; // box: half edge lengths; capsule: x is half the length of its inner segment
    float radius = 0.0f;    // sphere, capsule

    // `pose` is the collider's world pose, `scale` its world scale (applied in its local frame).
    static WorldShape place(const ColliderShape& shape, const Pose& pose, const Vec3& scale);

    // Inline for spheres: a step takes the bounds of every sphere that moved.
    Aabb bounds() const {
        return kind == ShapeKind::Sphere ? Aabb{center - Vec3(radius), center + Vec3(radius)}
                                         : boundsOfBoxOrCapsule();
    }
    bool overlaps(const WorldShape& other) const;
    // Distance along a ray with unit direction to where it first meets the shape; 0 from inside.
    std::optional<float> rayDistance(const Vec3& origin, const Vec3& unitDirection) const;

private:
    Aabb boundsOfBoxOrCapsule() const;
    Vec3 segmentStart() const { return center - axes[0] * halfExtents.x; }
    Vec3 segmentEnd() const { return center + axes[0] * halfExtents.x; }
    Vec3 toLocal(const Vec3& point) const;
    Vec3 directionToLocal(const Vec3& direction) const;
    float boxDistanceSquared(const Vec3& point) const;
    float segmentDistanceSquared(const Vec3& point) const;
    bool overlapsSphere(const Vec3& sphereCenter, float sphereRadius) const;
    bool boxOverlapsBox(const WorldShape& box) const;
    bool boxOverlapsCapsule(const WorldShape& capsule) const;
    bool capsuleOverlapsCapsule(const WorldShape& capsule) const;
    std::optional<float> rayToBox(const Vec3& origin, const Vec3& dir) const;
    std::optional<float> rayToCapsule(const Vec3& origin, const Vec3& dir) const;
};
