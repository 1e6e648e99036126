#pragma once
// Rigid bodies without contacts, trigger volumes and ray casts.
//
// Bodies and colliders live in slot maps; handles carry a generation, so a handle that outlived its
// body or collider is stale: isValid() is false for it and every other call with it is a no-op
// (getters return an identity pose, zero vectors, 0, false or an invalid handle; settings() returns a
// scratch value that nothing reads). References returned by settings() stay valid until the next
// createBody().
#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/HandlePool.h"
#include "engine/physics/OverlapHistory.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/WorldShape.h"

#include <cstdint>
#include <optional>
#include <vector>

class PhysicsWorld {
public:
    BodyHandle createBody(const BodySettings& settings, const Pose& pose);
    // The body's colliders are destroyed with it.
    void destroyBody(BodyHandle body);
    // Inline: the scene asks it of every body when objects go.
    bool isValid(BodyHandle body) const { return isLiveBody(body); }
    // Inline: the scene takes every body's pose after each step.
    Pose bodyPose(BodyHandle body) const { return isLiveBody(body) ? bodyMotions[body.index].pose : Pose{}; }
    // Teleport: overlaps are re-evaluated at the next step.
    void setBodyPose(BodyHandle body, const Pose& pose);
    // Drag and the other settings may be changed at any time.
    BodySettings& settings(BodyHandle body);
    // Inline: the autopilot reads every target's each frame, and the targets their own.
    Vec3 velocity(BodyHandle body) const {
        return isLiveBody(body) ? bodyMotions[body.index].velocity : Vec3(0.0f);
    }
    // Takes effect at once and wakes the body.
    void setVelocity(BodyHandle body, const Vec3& velocity);
    // rad/s about world axes.
    Vec3 angularVelocity(BodyHandle body) const;
    // Takes effect at once and wakes the body.
    void setAngularVelocity(BodyHandle body, const Vec3& angularVelocity);
    // Applied at the next step; wakes the body. Kinematic bodies ignore forces and torques.
    void addForce(BodyHandle body, const Vec3& v, ForceMode mode);
    void addTorque(BodyHandle body, const Vec3& v, ForceMode mode);
    // Zeroes both velocities and drops pending forces; the body stays put until a force, a torque or
    // a set velocity wakes it.
    void sleep(BodyHandle body);
    bool isSleeping(BodyHandle body) const;

    // With a valid body, `pose` is relative to the body's pose; without one, `pose` is the collider's
    // world pose. `scale` is the collider's world scale. A stale body handle creates nothing and
    // returns an invalid handle.
    ColliderHandle createCollider(const ColliderShape& shape, bool isTrigger, BodyHandle body,
                                  const Pose& pose, const Vec3& scale, uint64_t userData);
    void destroyCollider(ColliderHandle collider);
    bool isValid(ColliderHandle collider) const;
    // Same meaning of `pose` as at creation.
    void setColliderPose(ColliderHandle collider, const Pose& pose, const Vec3& scale);
    uint64_t userData(ColliderHandle collider) const;
    // Invalid handle when the collider has no body.
    BodyHandle bodyOf(ColliderHandle collider) const;
    bool isTrigger(ColliderHandle collider) const;
    // Colliders of one group other than 0 (no group, the default) never form a pair: no trigger
    // entry between them. Takes effect at the next step.
    void setGroup(ColliderHandle collider, uint32_t group);

    // Default (0, -9.81, 0); applied only to bodies with useGravity.
    void setGravity(const Vec3& g) { gravity = g; }
    Vec3 gravityVector() const { return gravity; }
    // Edge length of the broadphase cells, default 8 (a field of small pieces with bigger bodies moving
    // through it: a moving body then covers one or two cells).
    void setCellSize(float size) { grid.setCellSize(size); }

    // One fixed step of length h. Appends every trigger entry that began in this step to `entries`,
    // each pair once with `a` the collider of the lower slot index; a trigger's entries come together,
    // the triggers by slot and each trigger's partners by slot.
    void step(float h, std::vector<TriggerEntry>& entries);
    // Makes room for `bodies` bodies and `colliders` colliders more than the world has had slots for,
    // with a few overlapping pairs each, so that a world that stays within them steps, creates and
    // destroys without allocating.
    void reserveMore(uint32_t bodies, uint32_t colliders);
    // Nearest hit along a ray of unlimited length, triggers included; from inside a collider the
    // distance is 0. `direction` need not be unit length; a zero direction hits nothing.
    std::optional<RayHit> raycast(const Vec3& origin, const Vec3& direction) const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;

    struct BodyMotion {
        Pose pose;
        Vec3 velocity{0.0f};
        Vec3 angularVelocity{0.0f};
        Vec3 pendingAcceleration{0.0f};
        Vec3 pendingVelocityChange{0.0f};
        Vec3 pendingAngularAcceleration{0.0f};
        Vec3 pendingAngularVelocityChange{0.0f};
    };
    struct BodyState {
        bool sleeping = false;
        bool pending = false;    // forces or torques wait for the next step
        bool posed = false;      // pose set since the last step
        bool moved = false;      // moved in the current step, by the step or by a pose set before it
        bool translated = false; // of that, its position changed (or may have: a pose was set)
        uint32_t firstCollider = kNone;
        uint32_t spinLane = kNone;     // its lane while it only turns
        uint32_t turningColliders = 0; // of its colliders, those that turning it moves
    };
    struct ColliderRecord {
        ColliderShape shape;
        Pose pose;
        Vec3 scale{1.0f};
        bool onBodyOrigin = false; // pose is the identity: on a body, the collider sits at its pose
        uint64_t userData = 0;
        uint32_t previousInBody = kNone;
        uint32_t nextInBody = kNone;
    };
    // What pairing needs of a collider, kept compact for the trigger pass.
    struct ColliderLink {
        uint32_t body = kNone;
        bool trigger = false;
    };

    bool isLiveBody(BodyHandle body) const { return bodyPool.isLive(body.index, body.generation); }
    bool isLiveCollider(ColliderHandle collider) const {
        return colliderPool.isLive(collider.index, collider.generation);
    }
    ColliderHandle colliderHandle(uint32_t slot) const {
        return ColliderHandle{slot, colliderPool.generation(slot)};
    }
    void wake(uint32_t body) { bodyStates[body].sleeping = false; }
    void addPending(BodyHandle body, const Vec3& v, ForceMode mode, bool angular);
    void integrate(float h);
    static void applyPending(BodyMotion& motion, float h);
    // Gravity, drag, frozen axes and the move of a step.
    void moveBody(BodyMotion& motion, const BodySettings& settings, float h) const;
    // The velocity `v` with its frozen axes zeroed becomes the body's, and moves it for a step.
    static void takeMove(BodyMotion& motion, const BodySettings& settings, Vec3 v, float h);
    static void turnBody(BodyMotion& motion, const BodySettings& settings, float h);
    void turnSpinners(float h);
    WorldShape placedShape(uint32_t slot) const;
    void placeCollider(uint32_t slot);
    // Places a centred sphere, not stale itself, whose body moved in this step.
    void followBody(uint32_t slot);
    // Places the colliders of the bodies that moved in this step, and those whose own pose was set.
    void placeMovedColliders();
    // Places a collider, not stale itself, of a body that moved in this step.
    void followMovedBody(uint32_t slot, const BodyState& body);
    void flagMoved(uint32_t slot);
    void setTurns(uint32_t slot, bool turns);
    void findEntries(std::vector<TriggerEntry>& entries);
    void linkToBody(uint32_t slot, uint32_t body);
    void unlinkFromBody(uint32_t slot);

    Vec3 gravity{0.0f, -9.81f, 0.0f};

    HandlePool bodyPool;
    std::vector<BodyMotion> bodyMotions;
    std::vector<BodySettings> bodySettings;
    std::vector<BodyState> bodyStates;
    BodySettings scratchSettings;
    // The bodies that only turn are kept in lanes, blocks of plain arrays, from step to step, and turned
    // there after the others; each step writes their turn back. A body leaves its lane at any call that
    // may change how it moves (its pose, velocities, forces, sleep, settings, destruction) and takes one
    // again at the next step that finds it only turning.
    static constexpr size_t kSpinBlock = 8;
    struct SpinBlock {
        uint32_t body[kSpinBlock]; // kNone: a lane left empty
        float wx[kSpinBlock], wy[kSpinBlock], wz[kSpinBlock];
        float qw[kSpinBlock], qx[kSpinBlock], qy[kSpinBlock], qz[kSpinBlock];
        float drag[kSpinBlock], limit[kSpinBlock];
        uint32_t turns[3][kSpinBlock];
        uint32_t alone[kSpinBlock];
    };
    static size_t spinBlocksFor(size_t lanes) { return (lanes + kSpinBlock - 1) / kSpinBlock; }
    // The body's angular velocity and rotation into lane i of the block.
    static void takeTurn(SpinBlock& block, size_t i, const BodyMotion& motion);
    void joinSpinners(uint32_t body);
    void leaveSpinners(uint32_t body);
    void packSpinners();
    void copyLane(size_t from, size_t to);
    static void turnBlock(SpinBlock& block, float h);
    std::vector<SpinBlock> spinBlocks;
    std::vector<uint32_t> movedBodies; // this step's bodies whose colliders may have moved, each once
    size_t spinners = 0;               // lanes in use, the empty ones among them included
    size_t emptyLanes = 0;

    HandlePool colliderPool;
    std::vector<ColliderRecord> colliders;
    std::vector<ColliderLink> colliderLinks;
    std::vector<uint32_t> colliderGroups; // 0: none
    std::vector<WorldShape> colliderShapes;
    std::vector<Aabb> colliderBounds;
    std::vector<uint8_t> colliderStale; // its own pose or scale set since it was last placed
    // The slots made stale, each once (a slot whose collider was replaced and posed again before a
    // step may come twice; the second time finds it placed).
    std::vector<uint32_t> staleColliders;
    std::vector<uint8_t> colliderMoved;   // it came or went, or its bounds or group changed, since the
                                          // broadphase last saw it
    std::vector<uint32_t> movedColliders; // the slots flagged so, each once
    std::vector<uint8_t> colliderCentred; // a sphere centred on its body: it follows by its centre alone
    std::vector<uint8_t> colliderTurns;   // on a body, turning it moves it: not centred, or stale

    BroadphaseGrid grid;
    OverlapHistory history;
    std::vector<uint8_t> triggerFlags; // per collider slot: a live trigger
    std::vector<uint64_t> ownedPairs;  // this step's pairs with overlapping bounds: owner << 32 | partner
};
