#pragma once
// Plain types of the physics module: handles, collider shapes, body settings, poses, query results.
#include "engine/core/Math.h"

#include <cstdint>

// Generation-checked reference to a body; a handle outlives its body only as a stale value.
struct BodyHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const BodyHandle&) const = default;
};

// Generation-checked reference to a collider.
struct ColliderHandle {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
    bool valid() const { return index != UINT32_MAX; }
    bool operator==(const ColliderHandle&) const = default;
};

// Acceleration: the vector times the step length is added, mass ignored. VelocityChange: the vector itself.
enum class ForceMode { Acceleration, VelocityChange };

enum class ShapeKind { Sphere, Box, Capsule };

struct ColliderShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0.0f};   // offset in the collider's own local frame, before scale
    float radius = 0.5f; // sphere, capsule
    Vec3 size{1.0f};     // box: full edge lengths
    float height = 2.0f; // capsule: full height along its axis, caps included
    int direction = 1;   // capsule axis: 0 = x, 1 = y, 2 = z
};

struct BodySettings {
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.0f; // rad/s
    bool kinematic = false;          // moved only by setBodyPose; forces are ignored
    bool useGravity = false;
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};
};

struct Pose {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Two colliders that began to overlap in a step.
struct TriggerEntry {
    ColliderHandle a;
    ColliderHandle b;
};

struct RayHit {
    ColliderHandle collider;
    Vec3 point;
    float distance;
};
