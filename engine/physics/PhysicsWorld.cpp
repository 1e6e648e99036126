#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// A growing pool returns an index equal to the array's size, a reused slot a smaller one. This
// holds only while every parallel array is written at every allocation; an array left out once
// would be too short for the next new slot.
template <class T> void storeAt(std::vector<T>& items, uint32_t index, const T& value) {
    if (index == items.size()) {
        items.push_back(value);
    } else {
        items[index] = value;
    }
}

bool isZero(const Vec3& v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// The comparison is exact. A pose that is only nearly the origin takes the general path in
// placedShape, which costs more but gives the right place.
bool isOrigin(const Pose& pose) {
    return isZero(pose.position) && pose.rotation == Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

} // namespace

BodyHandle PhysicsWorld::createBody(const BodySettings& settings, const Pose& pose) {
    const uint32_t slot = bodyPool.allocate();
    BodyMotion motion;
    motion.pose = pose;
    storeAt(bodyMotions, slot, motion);
    storeAt(bodySettings, slot, settings);
    storeAt(bodyStates, slot, BodyState{});
    return BodyHandle{slot, bodyPool.generation(slot)};
}

void PhysicsWorld::destroyBody(BodyHandle body) {
    if (!isLiveBody(body)) return;
    leaveSpinners(body.index);
    while (bodyStates[body.index].firstCollider != kNone)
        destroyCollider(colliderHandle(bodyStates[body.index].firstCollider));
    bodyPool.release(body.index);
}

void PhysicsWorld::setBodyPose(BodyHandle body, const Pose& pose) {
    if (!isLiveBody(body)) return;
    leaveSpinners(body.index);
    bodyMotions[body.index].pose = pose;
    bodyStates[body.index].posed = true;
}

BodySettings& PhysicsWorld::settings(BodyHandle body) {
    if (!isLiveBody(body)) {
        scratchSettings = BodySettings{};
        return scratchSettings;
    }
    leaveSpinners(body.index);
    return bodySettings[body.index];
}

void PhysicsWorld::setVelocity(BodyHandle body, const Vec3& velocity) {
    if (!isLiveBody(body)) return;
    leaveSpinners(body.index);
    bodyMotions[body.index].velocity = velocity;
    // A sleeping body is already still: setting it still again leaves it asleep.
    if (velocity != Vec3(0.0f)) wake(body.index);
}

Vec3 PhysicsWorld::angularVelocity(BodyHandle body) const {
    return isLiveBody(body) ? bodyMotions[body.index].angularVelocity : Vec3(0.0f);
}

void PhysicsWorld::setAngularVelocity(BodyHandle body, const Vec3& angularVelocity) {
    if (!isLiveBody(body)) return;
    leaveSpinners(body.index);
    bodyMotions[body.index].angularVelocity = angularVelocity;
    if (angularVelocity != Vec3(0.0f)) wake(body.index);
}

void PhysicsWorld::addForce(BodyHandle body, const Vec3& v, ForceMode mode) {
    addPending(body, v, mode, false);
}

void PhysicsWorld::addTorque(BodyHandle body, const Vec3& v, ForceMode mode) {
    addPending(body, v, mode, true);
}

void PhysicsWorld::addPending(BodyHandle body, const Vec3& v, ForceMode mode, bool angular) {
    if (!isLiveBody(body) || bodySettings[body.index].kinematic) return;
    leaveSpinners(body.index);
    BodyMotion& motion = bodyMotions[body.index];
    const bool acceleration = mode == ForceMode::Acceleration;
    if (angular) {
        (acceleration ? motion.pendingAngularAcceleration : motion.pendingAngularVelocityChange) += v;
    } else {
        (acceleration ? motion.pendingAcceleration : motion.pendingVelocityChange) += v;
    }
    bodyStates[body.index].pending = true;
    wake(body.index);
}

void PhysicsWorld::sleep(BodyHandle body) {
    if (!isLiveBody(body)) return;
    leaveSpinners(body.index);
    const Pose pose = bodyMotions[body.index].pose;
    bodyMotions[body.index] = BodyMotion{};
    bodyMotions[body.index].pose = pose;
    bodyStates[body.index].sleeping = true;
    bodyStates[body.index].pending = false;
}

bool PhysicsWorld::isSleeping(BodyHandle body) const {
    return isLiveBody(body) && bodyStates[body.index].sleeping;
}

ColliderHandle PhysicsWorld::createCollider(const ColliderShape& shape, bool isTrigger, BodyHandle body,
                                            const Pose& pose, const Vec3& scale, uint64_t userData) {
    if (body.valid() && !isLiveBody(body)) return ColliderHandle{};
    const uint32_t slot = colliderPool.allocate();
    ColliderRecord record;
    record.shape = shape;
    record.pose = pose;
    record.onBodyOrigin = isOrigin(pose);
    record.scale = scale;
    record.userData = userData;
    storeAt(colliders, slot, record);
    storeAt(colliderLinks, slot, ColliderLink{kNone, isTrigger});
    storeAt(colliderGroups, slot, 0u);
    storeAt(colliderShapes, slot, WorldShape{});
    storeAt(colliderBounds, slot, Aabb{});
    storeAt(colliderStale, slot, uint8_t{0});
    // A slot given up in this step keeps its flag: it is listed once for the broadphase.
    if (slot == colliderMoved.size()) colliderMoved.push_back(0);
    storeAt(colliderCentred, slot, uint8_t{0});
    storeAt(colliderTurns, slot, uint8_t{0});
    storeAt(triggerFlags, slot, uint8_t{isTrigger});
    if (body.valid()) linkToBody(slot, body.index);
    placeCollider(slot);
    return colliderHandle(slot);
}

void PhysicsWorld::destroyCollider(ColliderHandle collider) {
    if (!isLiveCollider(collider)) return;
    unlinkFromBody(collider.index);
    triggerFlags[collider.index] = 0;
    flagMoved(collider.index); // the broadphase lets it go
    colliderPool.release(collider.index);
}

bool PhysicsWorld::isValid(ColliderHandle collider) const {
    return isLiveCollider(collider);
}

void PhysicsWorld::setColliderPose(ColliderHandle collider, const Pose& pose, const Vec3& scale) {
    if (!isLiveCollider(collider)) return;
    ColliderRecord& record = colliders[collider.index];
    record.pose = pose;
    record.onBodyOrigin = isOrigin(pose);
    record.scale = scale;
    if (!colliderStale[collider.index]) staleColliders.push_back(collider.index);
    colliderStale[collider.index] = 1;
    setTurns(collider.index, true); // until it is placed
}

uint64_t PhysicsWorld::userData(ColliderHandle collider) const {
    return isLiveCollider(collider) ? colliders[collider.index].userData : 0;
}

BodyHandle PhysicsWorld::bodyOf(ColliderHandle collider) const {
    if (!isLiveCollider(collider)) return BodyHandle{};
    const uint32_t body = colliderLinks[collider.index].body;
    // The link stores no generation, but the current one is right: a body takes its colliders with
    // it when destroyed, so a linked body is live.
    return body == kNone ? BodyHandle{} : BodyHandle{body, bodyPool.generation(body)};
}

bool PhysicsWorld::isTrigger(ColliderHandle collider) const {
    return isLiveCollider(collider) && colliderLinks[collider.index].trigger;
}

void PhysicsWorld::setGroup(ColliderHandle collider, uint32_t group) {
    if (!isLiveCollider(collider) || colliderGroups[collider.index] == group) return;
    colliderGroups[collider.index] = group;
    flagMoved(collider.index); // its pairs are found again
}

void PhysicsWorld::step(float h, std::vector<TriggerEntry>& entries) {
    // New entries are appended; the caller's earlier contents stay.
    integrate(h);
    placeMovedColliders();
    findEntries(entries);
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction) const {
    const float length = glm::length(direction);
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(length > 0.0f)) return std::nullopt;
    const Vec3 unit = direction / length;
    float nearest = std::numeric_limits<float>::infinity();
    uint32_t nearestSlot = kNone;
    const std::span<const uint8_t> live = colliderPool.liveFlags();
    for (uint32_t slot = 0; slot < live.size(); ++slot) {
        if (!live[slot]) continue;
        const uint32_t body = colliderLinks[slot].body;
        // Covers poses set since the last step. The shape is worked out for this ray only and not
        // stored, so the next step still has to place the collider.
        const bool outdated = colliderStale[slot] || (body != kNone && bodyStates[body].posed);
        const WorldShape shape = outdated ? placedShape(slot) : colliderShapes[slot];
        const std::optional<float> distance = shape.rayDistance(origin, unit);
        // On equal distances the lower slot wins, as slots are visited in ascending order.
        if (distance && *distance < nearest) {
            nearest = *distance;
            nearestSlot = slot;
        }
    }
    if (nearestSlot == kNone) return std::nullopt;
    return RayHit{colliderHandle(nearestSlot), origin + unit * nearest, nearest};
}

void PhysicsWorld::integrate(float h) {
    const std::span<const uint8_t> live = bodyPool.liveFlags();
    packSpinners();
    // Every lane a live body could need, so that taking one never allocates.
    if (spinBlocks.size() < spinBlocksFor(live.size())) spinBlocks.resize(spinBlocksFor(live.size()));
    for (uint32_t body = 0; body < live.size(); ++body) {
        BodyState& state = bodyStates[body];
        state.moved = state.posed;
        state.translated = state.posed;
        state.posed = false;
        // A body in a lane moves by no more than a zero step, which it took when it joined.
        if (state.spinLane != kNone) continue;
        if (!live[body] || state.sleeping || bodySettings[body].kinematic) {
            if (state.moved) movedBodies.push_back(body);
            continue;
        }
        BodyMotion& motion = bodyMotions[body];
        const BodySettings& settings = bodySettings[body];
        if (std::exchange(state.pending, false)) applyPending(motion, h);
        if (!settings.useGravity && isZero(motion.velocity) && !isZero(motion.angularVelocity)) {
            // At rest without gravity there is nothing to add and no drag to apply.
            takeMove(motion, settings, motion.velocity, h);
            joinSpinners(body);
            // A pose set before the step moved it; turnSpinners lists it if its turn moves a collider.
            if (state.moved && state.turningColliders == 0) movedBodies.push_back(body);
            continue;
        }
        moveBody(motion, settings, h);
        if (!isZero(motion.angularVelocity)) turnBody(motion, settings, h);
        const bool translated = !isZero(motion.velocity);
        state.translated = state.translated || translated;
        state.moved = state.moved || translated || !isZero(motion.angularVelocity);
        if (state.moved) movedBodies.push_back(body);
    }
    turnSpinners(h);
}

void PhysicsWorld::applyPending(BodyMotion& motion, float h) {
    motion.velocity = motion.velocity + motion.pendingAcceleration * h + motion.pendingVelocityChange;
    motion.angularVelocity =
        motion.angularVelocity + motion.pendingAngularAcceleration * h + motion.pendingAngularVelocityChange;
    motion.pendingAcceleration = Vec3(0.0f);
    motion.pendingVelocityChange = Vec3(0.0f);
    motion.pendingAngularAcceleration = Vec3(0.0f);
    motion.pendingAngularVelocityChange = Vec3(0.0f);
}

void PhysicsWorld::moveBody(BodyMotion& motion, const BodySettings& settings, float h) const {
    Vec3 v = motion.velocity;
    if (settings.useGravity) v += gravity * h;
    // Without drag the divisor is exactly 1, and dividing by 1 leaves every value as it is; a body at
    // rest stays at rest.
    const float linearDivisor = 1.0f + settings.drag * h;
    if (linearDivisor != 1.0f && !isZero(v)) v = v / linearDivisor;
    takeMove(motion, settings, v, h);
}

void PhysicsWorld::takeMove(BodyMotion& motion, const BodySettings& settings, Vec3 v, float h) {
    for (int k = 0; k < 3; ++k)
        if (settings.freezePosition[k]) v[k] = 0.0f;
    motion.velocity = v;
    motion.pose.position += v * h;
}

namespace {

// The turn by the rotation vector `half` * 2 (axis times angle), as a quaternion. Up to half a radian
// a step, cos and sin of the half angle come from their series (each cut after a term below float
// precision there), with neither a root nor a trigonometric call; a faster turn takes the exact form.
constexpr float kSeriesLimit = 0.25f; // the squared half angle up to which the series hold
float seriesCosine(float a2) {
    return 1.0f - a2 * (1.0f / 2.0f - a2 * (1.0f / 24.0f - a2 * (1.0f / 720.0f)));
}
float seriesSineOverAngle(float a2) {
    return 1.0f - a2 * (1.0f / 6.0f - a2 * (1.0f / 120.0f - a2 * (1.0f / 5040.0f)));
}

Quat turnOf(const Vec3& half) {
    const float a2 = glm::dot(half, half);
    if (a2 > kSeriesLimit) {
        const float a = std::sqrt(a2);
        return Quat(std::cos(a), half * (std::sin(a) / a));
    }
    return Quat(seriesCosine(a2), half * seriesSineOverAngle(a2));
}

// Brings a quaternion that is unit length but for rounding back to unit length: one Newton step of
// 1/sqrt(n) at n = 1, which halves the digits of error that are left each time.
Quat renormalized(const Quat& q) {
    return q * (1.5f - 0.5f * glm::dot(q, q));
}

} // namespace

// Angular drag, the speed limit, frozen axes and the turn, for a body that turns.
void PhysicsWorld::turnBody(BodyMotion& motion, const BodySettings& settings, float h) {
    Vec3 w = motion.angularVelocity / (1.0f + settings.angularDrag * h);
    const float maxSpeed = std::max(0.0f, settings.maxAngularVelocity);
    const float speed2 = glm::dot(w, w);
    if (speed2 > maxSpeed * maxSpeed) w *= maxSpeed / std::sqrt(speed2);
    for (int k = 0; k < 3; ++k)
        if (settings.freezeRotation[k]) w[k] = 0.0f;
    motion.angularVelocity = w;
    if (!isZero(w)) motion.pose.rotation = renormalized(turnOf(w * (0.5f * h)) * motion.pose.rotation);
}

void PhysicsWorld::takeTurn(SpinBlock& block, size_t i, const BodyMotion& motion) {
    block.wx[i] = motion.angularVelocity.x;
    block.wy[i] = motion.angularVelocity.y;
    block.wz[i] = motion.angularVelocity.z;
    block.qw[i] = motion.pose.rotation.w;
    block.qx[i] = motion.pose.rotation.x;
    block.qy[i] = motion.pose.rotation.y;
    block.qz[i] = motion.pose.rotation.z;
}

void PhysicsWorld::joinSpinners(uint32_t body) {
    const BodyMotion& motion = bodyMotions[body];
    const BodySettings& settings = bodySettings[body];
    SpinBlock& block = spinBlocks[spinners / kSpinBlock];
    const size_t i = spinners % kSpinBlock;
    bodyStates[body].spinLane = uint32_t(spinners++);
    block.body[i] = body;
    takeTurn(block, i, motion);
    block.drag[i] = settings.angularDrag;
    block.limit[i] = std::max(0.0f, settings.maxAngularVelocity);
    for (int k = 0; k < 3; ++k)
        block.turns[k][i] = !settings.freezeRotation[k];
}

void PhysicsWorld::leaveSpinners(uint32_t body) {
    uint32_t& lane = bodyStates[body].spinLane;
    if (lane == kNone) return;
    spinBlocks[lane / kSpinBlock].body[lane % kSpinBlock] = kNone;
    lane = kNone;
    ++emptyLanes;
}

void PhysicsWorld::copyLane(size_t from, size_t to) {
    const SpinBlock& a = spinBlocks[from / kSpinBlock];
    SpinBlock& b = spinBlocks[to / kSpinBlock];
    const size_t i = from % kSpinBlock, j = to % kSpinBlock;
    b.body[j] = a.body[i];
    b.wx[j] = a.wx[i];
    b.wy[j] = a.wy[i];
    b.wz[j] = a.wz[i];
    b.qw[j] = a.qw[i];
    b.qx[j] = a.qx[i];
    b.qy[j] = a.qy[i];
    b.qz[j] = a.qz[i];
    b.drag[j] = a.drag[i];
    b.limit[j] = a.limit[i];
    for (int k = 0; k < 3; ++k)
        b.turns[k][j] = a.turns[k][i];
}

// Closes up the lanes left empty, keeping the others in their order.
void PhysicsWorld::packSpinners() {
    if (emptyLanes == 0) return;
    size_t kept = 0;
    for (size_t lane = 0; lane < spinners; ++lane) {
        const uint32_t body = spinBlocks[lane / kSpinBlock].body[lane % kSpinBlock];
        if (body == kNone) continue;
        if (lane != kept) copyLane(lane, kept);
        bodyStates[body].spinLane = uint32_t(kept++);
    }
    spinners = kept;
    emptyLanes = 0;
}

// turnBody for the bodies that only turn, a block of them at a time as plain arrays, so that the compiler
// turns several bodies at once. Each value comes from the same operations in the same order as in
// turnBody (the vector and quaternion products written out), so a body turns alike either way. A body
// over its speed limit (which needs a root), turning faster than the series hold or by a turn too small
// to square (which includes no turn at all) is turned by turnBody itself. The flags are 32-bit wide, as
// the floats are, and the loop has no branch: so it runs four bodies to a vector. Empty lanes and those
// of the last block past the bodies hold what they last held (zeros or an earlier body's values), and
// what is made of them is left unused.
void PhysicsWorld::turnBlock(SpinBlock& b, float h) {
    const float halfStep = 0.5f * h;
    for (size_t i = 0; i < kSpinBlock; ++i) {
        const float divisor = 1.0f + b.drag[i] * h;
        float x = b.wx[i] / divisor, y = b.wy[i] / divisor, z = b.wz[i] / divisor;
        const bool overLimit = x * x + y * y + z * z > b.limit[i] * b.limit[i];
        x = b.turns[0][i] ? x : 0.0f;
        y = b.turns[1][i] ? y : 0.0f;
        z = b.turns[2][i] ? z : 0.0f;
        const float hx = x * halfStep, hy = y * halfStep, hz = z * halfStep;
        const float a2 = hx * hx + hy * hy + hz * hz;
        b.alone[i] = uint32_t(overLimit) | uint32_t(a2 > kSeriesLimit) | uint32_t(a2 == 0.0f);
        const float tw = seriesCosine(a2);
        const float sine = seriesSineOverAngle(a2);
        const float tx = hx * sine, ty = hy * sine, tz = hz * sine;
        const float nw = tw * b.qw[i] - tx * b.qx[i] - ty * b.qy[i] - tz * b.qz[i];
        const float nx = tw * b.qx[i] + tx * b.qw[i] + ty * b.qz[i] - tz * b.qy[i];
        const float ny = tw * b.qy[i] + ty * b.qw[i] + tz * b.qx[i] - tx * b.qz[i];
        const float nz = tw * b.qz[i] + tz * b.qw[i] + tx * b.qy[i] - ty * b.qx[i];
        const float scale = 1.5f - 0.5f * ((nw * nw + nx * nx) + (ny * ny + nz * nz));
        b.wx[i] = x;
        b.wy[i] = y;
        b.wz[i] = z;
        b.qw[i] = nw * scale;
        b.qx[i] = nx * scale;
        b.qy[i] = ny * scale;
        b.qz[i] = nz * scale;
    }
}

void PhysicsWorld::turnSpinners(float h) {
    for (size_t first = 0; first < spinners; first += kSpinBlock) {
        SpinBlock& block = spinBlocks[first / kSpinBlock];
        turnBlock(block, h);
        const size_t count = std::min(kSpinBlock, spinners - first);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t body = block.body[i];
            if (body == kNone) continue;
            BodyMotion& motion = bodyMotions[body];
            BodyState& state = bodyStates[body];
            if (block.alone[i]) {
                turnBody(motion, bodySettings[body], h);
                state.moved = state.moved || !isZero(motion.angularVelocity);
                takeTurn(block, i, motion); // the lane goes on from where the body now is
            } else {
                // A turn that squares to more than zero has a turning axis: the body moved.
                motion.angularVelocity = Vec3(block.wx[i], block.wy[i], block.wz[i]);
                motion.pose.rotation = Quat(block.qw[i], block.qx[i], block.qy[i], block.qz[i]);
                state.moved = true;
            }
            if (state.moved && state.turningColliders > 0) movedBodies.push_back(body);
        }
    }
}

WorldShape PhysicsWorld::placedShape(uint32_t slot) const {
    const ColliderRecord& record = colliders[slot];
    const uint32_t body = colliderLinks[slot].body;
    Pose world = record.pose;
    // Shortcut for a collider on the body's origin: the general case below would give the same
    // pose after needless products.
    if (body != kNone && record.onBodyOrigin) {
        world = bodyMotions[body].pose;
    } else if (body != kNone) {
        const Pose& bodyPose = bodyMotions[body].pose;
        // The offset turns with the body. A body at (10, 0, 0) turned 90 degrees about y puts a
        // collider with offset (1, 0, 0) at (10, 0, -1).
        world.position = bodyPose.position + bodyPose.rotation * record.pose.position;
        world.rotation = bodyPose.rotation * record.pose.rotation;
    }
    return WorldShape::place(record.shape, world, record.scale);
}

void PhysicsWorld::reserveMore(uint32_t moreBodies, uint32_t moreColliders) {
    constexpr size_t kPairsPerCollider = 4;
    const uint32_t bodies = bodyPool.capacity() + moreBodies;
    const uint32_t colliderCount = colliderPool.capacity() + moreColliders;
    bodyPool.reserve(bodies);
    bodyMotions.reserve(bodies);
    bodySettings.reserve(bodies);
    bodyStates.reserve(bodies);
    movedBodies.reserve(bodies);
    spinBlocks.reserve(spinBlocksFor(bodies));
    colliderPool.reserve(colliderCount);
    colliders.reserve(colliderCount);
    colliderLinks.reserve(colliderCount);
    colliderGroups.reserve(colliderCount);
    colliderShapes.reserve(colliderCount);
    colliderBounds.reserve(colliderCount);
    colliderStale.reserve(colliderCount);
    staleColliders.reserve(colliderCount);
    colliderMoved.reserve(colliderCount);
    movedColliders.reserve(colliderCount);
    colliderCentred.reserve(colliderCount);
    colliderTurns.reserve(colliderCount);
    grid.reserve(colliderCount);
    history.reservePairs(colliderCount * kPairsPerCollider);
    triggerFlags.reserve(colliderCount);
    ownedPairs.reserve(colliderCount * kPairsPerCollider);
}

void PhysicsWorld::placeCollider(uint32_t slot) {
    const ColliderRecord& record = colliders[slot];
    colliderShapes[slot] = placedShape(slot);
    colliderBounds[slot] = colliderShapes[slot].bounds();
    colliderStale[slot] = 0;
    flagMoved(slot);
    colliderCentred[slot] = colliderLinks[slot].body != kNone &&
                            colliderShapes[slot].kind == ShapeKind::Sphere && record.onBodyOrigin &&
                            record.shape.center == Vec3(0.0f);
    setTurns(slot, !colliderCentred[slot]);
}

// A sphere centred on its body only takes the body's position, its radius staying.
void PhysicsWorld::followBody(uint32_t slot) {
    WorldShape& shape = colliderShapes[slot];
    shape.center = bodyMotions[colliderLinks[slot].body].pose.position;
    colliderBounds[slot] = shape.bounds();
    flagMoved(slot);
}

// Keeps each body's count of the colliders that turning it moves.
void PhysicsWorld::setTurns(uint32_t slot, bool turns) {
    if (colliderTurns[slot] == turns) return;
    colliderTurns[slot] = turns;
    const uint32_t body = colliderLinks[slot].body;
    if (body != kNone) bodyStates[body].turningColliders += turns ? 1u : uint32_t(-1);
}

void PhysicsWorld::flagMoved(uint32_t slot) {
    if (colliderMoved[slot]) return;
    colliderMoved[slot] = 1;
    movedColliders.push_back(slot);
}

// A collider whose own pose and scale stay follows its body; a sphere centred on the body stays where it
// is while its body only turns.
void PhysicsWorld::followMovedBody(uint32_t slot, const BodyState& body) {
    if (!colliderCentred[slot]) {
        placeCollider(slot);
    } else if (body.translated) {
        followBody(slot);
    }
}

// Poses set since the last step are placed here once, however often they were set.
void PhysicsWorld::placeMovedColliders() {
    const std::span<const uint8_t> live = colliderPool.liveFlags();
    // Walking a moved body's colliders costs more for each than a look at every collider in turn: when
    // most bodies moved, every collider is looked at.
    if (movedBodies.size() * 2 > live.size()) {
        for (uint32_t slot = 0; slot < live.size(); ++slot) {
            if (!live[slot] || colliderStale[slot]) continue;
            const uint32_t body = colliderLinks[slot].body;
            if (body != kNone && bodyStates[body].moved) followMovedBody(slot, bodyStates[body]);
        }
    } else {
        for (const uint32_t body : movedBodies) {
            const BodyState& state = bodyStates[body];
            for (uint32_t slot = state.firstCollider; slot != kNone; slot = colliders[slot].nextInBody)
                if (!colliderStale[slot]) followMovedBody(slot, state);
        }
    }
    movedBodies.clear();
    for (const uint32_t slot : staleColliders)
        if (live[slot] && colliderStale[slot]) placeCollider(slot);
    staleColliders.clear();
}

// A pair can enter when one of the two is a trigger, one has a body, they are not on the same body and
// not of one group.
// The pair is owned by its trigger, or by the lower slot when both are triggers. Entries come by owner
// slot, and each owner's by partner slot.
void PhysicsWorld::findEntries(std::vector<TriggerEntry>& entries) {
    // Only triggers are queried, and the broadphase leaves out the pairs of one group.
    grid.update(colliderBounds, colliderPool.liveFlags(), colliderMoved, movedColliders, triggerFlags,
                colliderGroups);
    for (const uint32_t slot : movedColliders)
        colliderMoved[slot] = 0;
    movedColliders.clear();
    const auto owns = [this](uint32_t owner, uint32_t partner) {
        const ColliderLink link = colliderLinks[owner];
        const ColliderLink other = colliderLinks[partner];
        return link.trigger && !(other.trigger && partner < owner) && link.body != other.body;
    };
    ownedPairs.clear();
    for (const uint64_t pair : grid.pairs()) {
        const uint32_t a = uint32_t(pair >> 32);
        const uint32_t b = uint32_t(pair);
        if (owns(a, b)) {
            ownedPairs.push_back(pair);
        } else if (owns(b, a)) {
            ownedPairs.push_back(uint64_t(b) << 32 | a);
        }
    }
    std::sort(ownedPairs.begin(), ownedPairs.end());
    history.beginStep();
    for (const uint64_t pair : ownedPairs) {
        const uint32_t owner = uint32_t(pair >> 32);
        const uint32_t partner = uint32_t(pair);
        if (!colliderShapes[owner].overlaps(colliderShapes[partner])) continue;
        const ColliderHandle ownerHandle = colliderHandle(owner);
        const ColliderHandle partnerHandle = colliderHandle(partner);
        if (!history.record(ownerHandle, partnerHandle)) continue;
        entries.push_back(owner < partner ? TriggerEntry{ownerHandle, partnerHandle}
                                          : TriggerEntry{partnerHandle, ownerHandle});
    }
}

// Inserts at the head of the body's doubly linked list, so the newest collider comes first. The
// slot must not be in a list already, as its old neighbours would keep pointing to it.
void PhysicsWorld::linkToBody(uint32_t slot, uint32_t body) {
    colliderLinks[slot].body = body;
    ColliderRecord& record = colliders[slot];
    record.previousInBody = kNone;
    record.nextInBody = bodyStates[body].firstCollider;
    if (record.nextInBody != kNone) colliders[record.nextInBody].previousInBody = slot;
    bodyStates[body].firstCollider = slot;
}

void PhysicsWorld::unlinkFromBody(uint32_t slot) {
    const uint32_t body = colliderLinks[slot].body;
    if (body == kNone) return;
    setTurns(slot, false);
    ColliderRecord& record = colliders[slot];
    if (record.previousInBody != kNone) {
        colliders[record.previousInBody].nextInBody = record.nextInBody;
    } else {
        bodyStates[body].firstCollider = record.nextInBody;
    }
    if (record.nextInBody != kNone) colliders[record.nextInBody].previousInBody = record.previousInBody;
    colliderLinks[slot].body = kNone;
}
