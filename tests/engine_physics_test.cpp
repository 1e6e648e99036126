/*
 * Drives PhysicsWorld through its public calls and checks the velocities, poses, trigger entries
 * and ray hits that come back. Forces, velocities and poses are set between steps and take effect
 * in the next one, while ray casts see a new pose at once. A trigger entry is reported in the step
 * where a pair begins to overlap and not again until the pair has parted, so many tests step once
 * before the change they are about. Some expected values are worked out by hand; others come from
 * a second route to the same result, such as a twin body compared bit for bit or a check of every
 * pair of colliders. BroadphaseGrid is also used on its own, for the size of its table.
 */
#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The step length in seconds that the fixture uses unless a test gives another.
constexpr float kStep = 0.02f;

ColliderShape sphere(float radius) {
    ColliderShape shape;
    shape.kind = ShapeKind::Sphere;
    shape.radius = radius;
    return shape;
}

// The size is the full edge length: a box of 2 centred at x = 6 has its near face at x = 5.
ColliderShape box(const Vec3& size) {
    ColliderShape shape;
    shape.kind = ShapeKind::Box;
    shape.size = size;
    return shape;
}

// The height runs from tip to tip with both caps included, so radius 0.5 and height 4 reach 2
// either way from the centre. Direction 0, 1 or 2 lays the capsule along x, y or z.
ColliderShape capsule(float radius, float height, int direction) {
    ColliderShape shape;
    shape.kind = ShapeKind::Capsule;
    shape.radius = radius;
    shape.height = height;
    shape.direction = direction;
    return shape;
}

Pose at(const Vec3& position, const Vec3& eulerDegrees = Vec3(0.0f)) {
    return Pose{position, eulerToQuat(eulerDegrees)};
}

// Takes away what would blur an exact expectation: the default angular drag of 0.05 and the
// default limit of 7 on the angular speed.
BodySettings freeBody() {
    BodySettings settings;
    settings.angularDrag = 0.0f;
    settings.maxAngularVelocity = 1000.0f;
    return settings;
}

// Parameter cases print as their names in test listings.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this by argument-dependent lookup. The constraint keeps it to types with a
// `name`; DragCase and ClampCase have none and bring overloads of their own.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Equal to within 4 units in the last place for each component, so an expected 0 leaves
// practically no room for error.
void expectVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

// GoogleTest makes a new fixture for each test and each parameter, so every one begins with an
// empty world.
class PhysicsWorldTest : public ::testing::Test {
protected:
    std::vector<TriggerEntry> entries;
    PhysicsWorld world;

    // Steps once and returns the entries of that step.
    std::vector<TriggerEntry> step(float h = kStep) {
        // Cleared first, so that the result holds this step's entries alone.
        entries.clear();
        world.step(h, entries);
        return entries;
    }

    // A body with one sphere centred on its origin. The body has no drag on its spin and no
    // gravity, so it keeps the velocity a test gives it.
    BodyHandle bodyWithSphere(const Vec3& position, float radius, bool trigger = false) {
        const BodyHandle body = world.createBody(freeBody(), at(position));
        world.createCollider(sphere(radius), trigger, body, Pose{}, Vec3(1.0f), 0);
        return body;
    }
};

// --- Forces --------------------------------------------------------------------------------------

struct ForceCase {
    const char* name;
    std::vector<std::pair<Vec3, ForceMode>> adds;
    float h;
    // The sum of the accelerations times h, plus the velocity changes as they are.
    Vec3 expectedChange;
};

class PhysicsForceModes : public PhysicsWorldTest, public ::testing::WithParamInterface<ForceCase> {};

// In the mixed case x is 10 x 0.02 + 1 = 1.2, while z takes 1 + 2 = 3 from the two velocity
// changes alone.
const ForceCase kForceCases[] = {
    {"Acceleration", {{Vec3(2, 0, -1), ForceMode::Acceleration}}, 0.02f, Vec3(0.04f, 0, -0.02f)},
    {"AccelerationLongStep", {{Vec3(0, 3, 0), ForceMode::Acceleration}}, 0.5f, Vec3(0, 1.5f, 0)},
    {"VelocityChange", {{Vec3(2, 0, -1), ForceMode::VelocityChange}}, 0.02f, Vec3(2, 0, -1)},
    {"AccelerationsAccumulate",
     {{Vec3(1, 0, 0), ForceMode::Acceleration}, {Vec3(3, 2, 0), ForceMode::Acceleration}},
     0.1f,
     Vec3(0.4f, 0.2f, 0)},
    {"MixedModesAccumulate",
     {{Vec3(10, 0, 0), ForceMode::Acceleration},
      {Vec3(1, 1, 1), ForceMode::VelocityChange},
      {Vec3(0, 0, 2), ForceMode::VelocityChange}},
     0.02f,
     Vec3(1.2f, 1, 3)},
};

TEST_P(PhysicsForceModes, LinearChangeIsExactAndMassIsIgnored) {
    BodySettings settings = freeBody();
    // Neither of the two modes divides by the mass, so a mass other than 1 must leave the result
    // as it is.
    settings.mass = 7.0f;
    const BodyHandle body = world.createBody(settings, Pose{});
    world.setVelocity(body, Vec3(1, 0, 0));
    for (const auto& [v, mode] : GetParam().adds)
        world.addForce(body, v, mode);
    step(GetParam().h);
    expectVec(world.velocity(body), Vec3(1, 0, 0) + GetParam().expectedChange);
    // The first step uses up what was added; a second step without new forces must leave the
    // velocity alone.
    step(GetParam().h);
    expectVec(world.velocity(body), Vec3(1, 0, 0) + GetParam().expectedChange);
}

// The same table serves for torques: no inertia enters, so the angular velocity changes by the
// same numbers.
TEST_P(PhysicsForceModes, AngularChangeIsExact) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    for (const auto& [v, mode] : GetParam().adds)
        world.addTorque(body, v, mode);
    step(GetParam().h);
    expectVec(world.angularVelocity(body), GetParam().expectedChange);
    step(GetParam().h);
    expectVec(world.angularVelocity(body), GetParam().expectedChange);
}

// The names become parts of test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(, PhysicsForceModes, ::testing::ValuesIn(kForceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, GravityAppliesOnlyWithUseGravity) {
    BodySettings falling = freeBody();
    falling.useGravity = true;
    const BodyHandle withGravity = world.createBody(falling, Pose{});
    const BodyHandle without = world.createBody(freeBody(), Pose{});
    step();
    // One step adds -9.81 x 0.02 = -0.1962 to the y velocity. The new gravity set below acts along
    // x, so the y velocity already gained must stay.
    expectVec(world.velocity(withGravity), Vec3(0, -9.81f * kStep, 0));
    expectVec(world.velocity(without), Vec3(0.0f));
    world.setGravity(Vec3(1, 0, 0));
    step();
    expectVec(world.velocity(withGravity), Vec3(kStep, -9.81f * kStep, 0));
}

// The force, the velocity and gravity are all tried at once, and none may move the body;
// setBodyPose must still work.
TEST_F(PhysicsWorldTest, KinematicBodyIgnoresForcesAndMovesOnlyByPose) {
    BodySettings settings = freeBody();
    settings.kinematic = true;
    settings.useGravity = true;
    const BodyHandle body = world.createBody(settings, at(Vec3(1, 2, 3)));
    world.addForce(body, Vec3(5, 0, 0), ForceMode::VelocityChange);
    world.setVelocity(body, Vec3(0, 0, 4));
    step();
    expectVec(world.bodyPose(body).position, Vec3(1, 2, 3));
    world.setBodyPose(body, at(Vec3(7, 0, 0)));
    step();
    expectVec(world.bodyPose(body).position, Vec3(7, 0, 0));
}

// --- Integration ---------------------------------------------------------------------------------

struct DragCase {
    float drag;
    float h;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "drag " << c.drag << ", h " << c.h;
}

class PhysicsDrag : public PhysicsWorldTest, public ::testing::WithParamInterface<DragCase> {};

// The drag is applied before the move, so the position advances with the slowed velocity and not
// with the one set. With drag 3 and h 0.25 the divisor is 1.75: an x velocity of 3 becomes 1.714,
// and x goes from 1 to 1.429.
TEST_P(PhysicsDrag, DividesVelocityByOnePlusDragTimesStep) {
    const auto [drag, h] = GetParam();
    BodySettings settings = freeBody();
    settings.drag = drag;
    settings.angularDrag = drag;
    const BodyHandle body = world.createBody(settings, at(Vec3(1, 1, 1)));
    const Vec3 v0(3, -2, 1);
    const Vec3 w0(0.5f, 0.25f, -1.0f);
    world.setVelocity(body, v0);
    world.setAngularVelocity(body, w0);
    step(h);
    const Vec3 v1 = v0 / (1.0f + drag * h);
    expectVec(world.velocity(body), v1);
    expectVec(world.angularVelocity(body), w0 / (1.0f + drag * h));
    expectVec(world.bodyPose(body).position, Vec3(1, 1, 1) + v1 * h);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsDrag,
                         ::testing::Values(DragCase{0.0f, 0.02f}, DragCase{0.5f, 0.02f},
                                           DragCase{10.0f, 0.02f}, DragCase{3.0f, 0.25f}));

// Uses the settings as they come, whose angular drag of 0.05 divides the spin by 1.001 in one
// step.
TEST_F(PhysicsWorldTest, DefaultAngularDragApplies) {
    const BodyHandle body = world.createBody(BodySettings{}, Pose{});
    world.setAngularVelocity(body, Vec3(0, 2, 0));
    step();
    expectVec(world.angularVelocity(body), Vec3(0, 2, 0) / (1.0f + 0.05f * kStep));
}

struct ClampCase {
    Vec3 angularVelocity;
    float maxAngularVelocity;
    Vec3 expected;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
    *os << "|w| " << glm::length(c.angularVelocity) << ", max " << c.maxAngularVelocity;
}

class PhysicsAngularClamp : public PhysicsWorldTest, public ::testing::WithParamInterface<ClampCase> {};

// The whole vector is scaled, so the axis of the spin is kept: (3, 4, 0) has length 5, and a limit
// of 2 scales it by 0.4 to (1.2, 1.6, 0). A slower spin is left alone, and a limit of 0 stops the
// body.
TEST_P(PhysicsAngularClamp, ScalesDownToMaximumSpeed) {
    BodySettings settings = freeBody();
    settings.maxAngularVelocity = GetParam().maxAngularVelocity;
    const BodyHandle body = world.createBody(settings, Pose{});
    world.setAngularVelocity(body, GetParam().angularVelocity);
    step();
    expectVec(world.angularVelocity(body), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(, PhysicsAngularClamp,
                         ::testing::Values(ClampCase{Vec3(10, 0, 0), 7.0f, Vec3(7, 0, 0)},
                                           ClampCase{Vec3(3, 4, 0), 2.0f, Vec3(1.2f, 1.6f, 0)},
                                           ClampCase{Vec3(0, -3, 0), 7.0f, Vec3(0, -3, 0)},
                                           ClampCase{Vec3(1, 1, 1), 0.0f, Vec3(0.0f)}));

// The limit also holds for speed gained from a torque, and it comes after the drag. If it came
// before, the default drag would leave 7 / 1.001, about 6.993, and the comparison with 7 would
// fail.
TEST_F(PhysicsWorldTest, AngularClampUsesDefaultMaximum) {
    const BodyHandle body = world.createBody(BodySettings{}, Pose{});
    world.addTorque(body, Vec3(0, 0, 100), ForceMode::VelocityChange);
    step();
    EXPECT_FLOAT_EQ(glm::length(world.angularVelocity(body)), 7.0f);
}

// A frozen axis loses its velocity as well as its motion: y stays at 0 although it was set to 2
// and gravity pulls on it.
TEST_F(PhysicsWorldTest, ConstraintsFreezeChosenAxes) {
    BodySettings settings = freeBody();
    settings.useGravity = true;
    settings.freezePosition[1] = true;
    settings.freezeRotation[0] = true;
    settings.freezeRotation[2] = true;
    const BodyHandle body = world.createBody(settings, at(Vec3(0, 0.3f, 0)));
    world.setVelocity(body, Vec3(1, 2, 3));
    world.setAngularVelocity(body, Vec3(1, 2, 3));
    for (int i = 0; i < 5; ++i)
        step();
    expectVec(world.velocity(body), Vec3(1, 0, 3));
    expectVec(world.angularVelocity(body), Vec3(0, 2, 0));
    // Compared exactly, since a frozen coordinate must not pick up even a rounding error.
    EXPECT_EQ(world.bodyPose(body).position.y, 0.3f);
    EXPECT_NEAR(world.bodyPose(body).position.x, 5 * kStep, 1e-6f);
    const Vec3 euler = quatToEuler(world.bodyPose(body).rotation);
    EXPECT_NEAR(euler.x, 0.0f, 1e-3f);
    EXPECT_NEAR(euler.z, 0.0f, 1e-3f);
    // 2 rad/s over 5 steps of 0.02 s is 0.2 rad, about 11.5 degrees.
    EXPECT_NEAR(euler.y, 2.0f * 5 * kStep * kRadToDeg, 1e-3f);
}

TEST_F(PhysicsWorldTest, SettingsChangeTakesEffectAtNextStep) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    world.setVelocity(body, Vec3(4, 0, 0));
    // settings() gives a reference into the world, and a change through it needs no further call.
    // The next step divides 4 by 1 + 1 x 0.5.
    world.settings(body).drag = 1.0f;
    step(0.5f);
    expectVec(world.velocity(body), Vec3(4.0f / 1.5f, 0, 0));
}

// Fixes the sign of a turn: 10 steps of 0.05 s at 1 rad/s give a yaw of 0.5 rad, and forward then
// leans toward +x by sin(0.5), about 0.479.
TEST_F(PhysicsWorldTest, PositiveYawTurnsForwardTowardRight) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    world.setAngularVelocity(body, Vec3(0, 1, 0));
    for (int i = 0; i < 10; ++i)
        step(0.05f);
    const Quat q = world.bodyPose(body).rotation;
    const Quat expected = eulerToQuat(Vec3(0, 0.5f * kRadToDeg, 0));
    EXPECT_NEAR(q.x, expected.x, 1e-5f);
    EXPECT_NEAR(q.y, expected.y, 1e-5f);
    EXPECT_NEAR(q.z, expected.z, 1e-5f);
    EXPECT_NEAR(q.w, expected.w, 1e-5f);
    EXPECT_NEAR(forwardOf(q).x, std::sin(0.5f), 1e-5f);
}

TEST_F(PhysicsWorldTest, RotationFollowsWorldAxes) {
    // Yawed 90 degrees, a body spun about world +x pitches about world x, not about its own x.
    const BodyHandle body = world.createBody(freeBody(), at(Vec3(0.0f), Vec3(0, 90, 0)));
    world.setAngularVelocity(body, Vec3(kPi / 2, 0, 0));
    step(1.0f);
    // The new turn stands on the left of the product, which applies it about the world's axis; on
    // the right it would turn about the body's own.
    const Quat expected = angleAxis(90.0f, Vec3(1, 0, 0)) * eulerToQuat(Vec3(0, 90, 0));
    const Quat q = world.bodyPose(body).rotation;
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5f);
}

// A minute of a fast spin in small steps: the turn stays the exact angle and the rotation unit length.
TEST_F(PhysicsWorldTest, ALongSpinKeepsItsAngleAndUnitLength) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    world.setAngularVelocity(body, Vec3(0, 20, 0));
    for (int i = 0; i < 3000; ++i)
        step(0.02f);
    const Quat q = world.bodyPose(body).rotation;
    // 1200 rad, some 191 full turns, so an error in each step's angle would have 3000 steps to add
    // up. glm::angleAxis below takes radians, unlike the unqualified angleAxis used above, which
    // takes degrees.
    const float angle = 20.0f * 0.02f * 3000.0f;
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(glm::dot(q, glm::angleAxis(angle, Vec3(0, 1, 0)))), 1.0f, 1e-4f);
}

// A rotation's floats as bits, for comparing turns to the bit.
std::array<uint32_t, 4> bits(const Quat& q) {
    // Comparing floats with == would take 0 and -0 for equal; their bits differ.
    return std::array{std::bit_cast<uint32_t>(q.w), std::bit_cast<uint32_t>(q.x),
                      std::bit_cast<uint32_t>(q.y), std::bit_cast<uint32_t>(q.z)};
}

// Bodies that only turn are turned in blocks, apart from the bodies that also move; a body must turn
// to the bit alike either way. Each case has more spinners than one block holds, every one with a
// partner that drifts and so turns the other way.
struct SpinCase {
    const char* name;
    Vec3 spin;
    float angularDrag;
    float maxAngularVelocity;
    bool freezeXZ;
};

class PhysicsSpinAlike : public ::testing::TestWithParam<SpinCase> {};

TEST_P(PhysicsSpinAlike, TurnsAlikeAtRestAndMoving) {
    const SpinCase& c = GetParam();
    PhysicsWorld world;
    BodySettings settings;
    settings.angularDrag = c.angularDrag;
    settings.maxAngularVelocity = c.maxAngularVelocity;
    // The y axis stays free, so a case with this flag still turns, about y alone.
    settings.freezeRotation[0] = settings.freezeRotation[2] = c.freezeXZ;
    std::vector<std::pair<BodyHandle, BodyHandle>> pairs;
    // Every pair gets its own pose and its own spin, from 1 to 2 times the case's, so a result
    // written to the wrong body would show.
    for (int i = 0; i < 11; ++i) {
        const Pose pose = at(Vec3(float(i), 0, 0), Vec3(10.0f * float(i), 7.0f * float(i), 3.0f));
        const Vec3 spin = c.spin * (1.0f + 0.1f * float(i));
        const BodyHandle still = world.createBody(settings, pose);
        const BodyHandle drifting = world.createBody(settings, pose);
        world.setAngularVelocity(still, spin);
        world.setAngularVelocity(drifting, spin);
        // The drift is the one difference between the two bodies of a pair.
        world.setVelocity(drifting, Vec3(0, 0, 1));
        pairs.emplace_back(still, drifting);
    }
    std::vector<TriggerEntry> entries;
    // Ten seconds in all. No world here has colliders, so the entries stay empty and need no
    // clearing.
    for (int s = 0; s < 500; ++s)
        world.step(0.02f, entries);
    for (size_t i = 0; i < pairs.size(); ++i) {
        const auto [still, drifting] = pairs[i];
        // Exact: a body that only turns must not shift at all.
        EXPECT_EQ(world.bodyPose(still).position, Vec3(float(i), 0, 0));
        EXPECT_EQ(bits(world.bodyPose(still).rotation), bits(world.bodyPose(drifting).rotation)) << i;
        EXPECT_EQ(world.angularVelocity(still), world.angularVelocity(drifting)) << i;
    }
    // Guards against a pass in which no body turns. Pair 0 starts at a roll of 3 degrees and must
    // have moved away from it; the case with a spin of 1e-21 is left out, as it makes no visible
    // turn.
    if (glm::length(c.spin) > 1.0f) {
        EXPECT_LT(std::fabs(glm::dot(world.bodyPose(pairs[0].first).rotation,
                                     at(Vec3(0.0f), Vec3(0, 0, 3)).rotation)),
                  0.999f)
            << "nothing turned";
    }
}

// The rows reach different paths. 40 rad/s is cut to its limit of 20. (0, 80, 30) is about 85
// rad/s, which is 1.7 rad in a single step, and its faster pairs also pass the limit of 100. 1e-21
// squares to 1e-42, below the smallest normal float, so a length taken from squares loses
// precision or vanishes.
const SpinCase kSpinCases[] = {
    {"PlainSpin", Vec3(0.3f, 4.0f, -1.2f), 0.05f, 20.0f, false},
    {"NoDrag", Vec3(2.0f, -1.0f, 0.5f), 0.0f, 20.0f, false},
    {"FrozenTilt", Vec3(1.0f, 6.0f, 1.0f), 0.05f, 20.0f, true},
    {"OverTheLimit", Vec3(0.0f, 40.0f, 0.0f), 0.05f, 20.0f, false},
    {"TooFastForTheSeries", Vec3(0.0f, 80.0f, 30.0f), 0.0f, 100.0f, false},
    {"TooSmallToSquare", Vec3(1e-21f, 0.0f, 0.0f), 0.0f, 20.0f, false},
};

INSTANTIATE_TEST_SUITE_P(, PhysicsSpinAlike, ::testing::ValuesIn(kSpinCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A body that only turns keeps its turn from step to step; whatever changes how it moves must reach
// it. Each case changes a spinner and its drifting partner alike halfway through; both must end alike
// to the bit, and the change must show.
struct SpinChangeCase {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to. It is called once for
    // each body of a pair.
    void (*change)(PhysicsWorld&, BodyHandle);
};

class PhysicsSpinChange : public ::testing::TestWithParam<SpinChangeCase> {};

TEST_P(PhysicsSpinChange, ReachesTheTurningBody) {
    PhysicsWorld world;
    std::vector<std::pair<BodyHandle, BodyHandle>> pairs;
    // Makes a still and a drifting body with equal pose and spin. It is used before the first step
    // and again late in the test, when turning bodies already exist.
    const auto addPair = [&](float i) {
        const Pose pose = at(Vec3(i, 0, 0), Vec3(5.0f * i, 3.0f, 0));
        const BodyHandle still = world.createBody(BodySettings{}, pose);
        const BodyHandle drifting = world.createBody(BodySettings{}, pose);
        for (const BodyHandle b : {still, drifting})
            world.setAngularVelocity(b, Vec3(0.5f, 3.0f + 0.1f * i, -0.2f));
        world.setVelocity(drifting, Vec3(0, 0, 1));
        pairs.emplace_back(still, drifting);
    };
    for (int i = 0; i < 10; ++i)
        addPair(float(i));
    // Pair 3's still body, left unchanged.
    const BodyHandle witness = world.createBody(BodySettings{}, world.bodyPose(pairs[3].first));
    world.setAngularVelocity(witness, world.angularVelocity(pairs[3].first));
    std::vector<TriggerEntry> entries;
    // Enough steps for the world to be well into whatever it keeps for turning bodies before the
    // change comes.
    for (int s = 0; s < 50; ++s)
        world.step(0.02f, entries);
    // Pairs 3 and 7 change, with the pairs between them left turning.
    for (const size_t i : {size_t(3), size_t(7)}) {
        GetParam().change(world, pairs[i].first);
        GetParam().change(world, pairs[i].second);
    }
    for (int s = 0; s < 50; ++s)
        world.step(0.02f, entries);
    addPair(10.0f); // into the lanes left empty
    for (int s = 0; s < 50; ++s)
        world.step(0.02f, entries);
    // Covers the unchanged pairs too, and the one added late, so a change that spoils a
    // neighbour's turn is caught.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const BodyHandle still = pairs[i].first, drifting = pairs[i].second;
        EXPECT_EQ(bits(world.bodyPose(still).rotation), bits(world.bodyPose(drifting).rotation)) << i;
        EXPECT_EQ(world.angularVelocity(still), world.angularVelocity(drifting)) << i;
    }
    // Without this a change that the world ignored for both bodies of a pair would pass, since
    // they would still match.
    EXPECT_NE(bits(world.bodyPose(pairs[3].first).rotation), bits(world.bodyPose(witness).rotation))
        << "the change did not show";
}

INSTANTIATE_TEST_SUITE_P(
    , PhysicsSpinChange,
    ::testing::Values(
        SpinChangeCase{"NewSpin",
                       [](PhysicsWorld& w, BodyHandle b) { w.setAngularVelocity(b, Vec3(0, -2, 1)); }},
        SpinChangeCase{
            "Torque",
            [](PhysicsWorld& w, BodyHandle b) { w.addTorque(b, Vec3(0, 40, 0), ForceMode::Acceleration); }},
        SpinChangeCase{
            "TurnedByHand",
            [](PhysicsWorld& w, BodyHandle b) {
                // Keeps the position, so only the turn differs and the drifting partner stays on
                // its path.
                w.setBodyPose(b, Pose{w.bodyPose(b).position, at(Vec3(0.0f), Vec3(0, 0, 40)).rotation});
            }},
        SpinChangeCase{"MoreDrag", [](PhysicsWorld& w, BodyHandle b) { w.settings(b).angularDrag = 2.0f; }},
        SpinChangeCase{"FrozenYaw",
                       [](PhysicsWorld& w, BodyHandle b) { w.settings(b).freezeRotation[1] = true; }},
        SpinChangeCase{"Slowed",
                       [](PhysicsWorld& w, BodyHandle b) { w.settings(b).maxAngularVelocity = 1.0f; }},
        SpinChangeCase{"SleptAndWoken",
                       [](PhysicsWorld& w, BodyHandle b) {
                           // Sleep clears the linear velocity as well, so the drifting partner
                           // ends its drift here and from now on both bodies only turn.
                           w.sleep(b);
                           w.setAngularVelocity(b, Vec3(1, 1, 0));
                       }},
        SpinChangeCase{"Stopped",
                       [](PhysicsWorld& w, BodyHandle b) { w.setAngularVelocity(b, Vec3(0.0f)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Sleep ---------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, SleepStopsBodyAndDropsPendingForces) {
    BodySettings settings = freeBody();
    settings.useGravity = true;
    const BodyHandle body = world.createBody(settings, at(Vec3(1, 2, 3)));
    world.setVelocity(body, Vec3(5, 5, 5));
    world.setAngularVelocity(body, Vec3(1, 0, 0));
    world.addForce(body, Vec3(9, 0, 0), ForceMode::VelocityChange);
    world.sleep(body);
    EXPECT_TRUE(world.isSleeping(body));
    expectVec(world.velocity(body), Vec3(0.0f));
    expectVec(world.angularVelocity(body), Vec3(0.0f));
    // Several steps, since a body that woke by itself would show it in its position.
    for (int i = 0; i < 3; ++i)
        step();
    expectVec(world.bodyPose(body).position, Vec3(1, 2, 3));
    expectVec(world.velocity(body), Vec3(0.0f));
    EXPECT_TRUE(world.isSleeping(body));

    // Setting zero on a body that is already still is not a change; the wake cases below set or
    // add something that is not zero.
    world.setVelocity(body, Vec3(0.0f));
    world.setAngularVelocity(body, Vec3(0.0f));
    EXPECT_TRUE(world.isSleeping(body)) << "stilling a still body does not wake it";
}

struct WakeCase {
    const char* name;
    void (*wake)(PhysicsWorld&, BodyHandle);
    // The linear velocity after the wake and one step; a torque wakes the body but leaves this at
    // zero.
    Vec3 expectedVelocity;
};

class PhysicsWake : public PhysicsWorldTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(PhysicsWake, WakesTheBody) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    world.sleep(body);
    // A step is taken asleep first, so the wake has to bring back a body that steps have already
    // passed over.
    step();
    GetParam().wake(world, body);
    EXPECT_FALSE(world.isSleeping(body));
    step();
    expectVec(world.velocity(body), GetParam().expectedVelocity);
    // The body started at the origin, and the step that applies the velocity also moves by it.
    expectVec(world.bodyPose(body).position, GetParam().expectedVelocity * kStep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWake,
    ::testing::Values(WakeCase{"AddForce",
                               [](PhysicsWorld& w, BodyHandle b) {
                                   w.addForce(b, Vec3(0, 0, 2), ForceMode::VelocityChange);
                               },
                               Vec3(0, 0, 2)},
                      WakeCase{"AddTorque",
                               [](PhysicsWorld& w, BodyHandle b) {
                                   w.addTorque(b, Vec3(0, 1, 0), ForceMode::Acceleration);
                               },
                               Vec3(0.0f)},
                      WakeCase{"SetVelocity",
                               [](PhysicsWorld& w, BodyHandle b) { w.setVelocity(b, Vec3(1, 0, 0)); },
                               Vec3(1, 0, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Trigger entries -----------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, TriggerEntersOnceWhileOverlapping) {
    // The trigger is made first and so has the lower slot, which is why it is `a` in the entry;
    // the order does not depend on which of the two is the trigger.
    const ColliderHandle trigger =
        world.createCollider(box(Vec3(2, 2, 2)), true, BodyHandle{}, at(Vec3(0.0f)), Vec3(1.0f), 11);
    const BodyHandle body = world.createBody(freeBody(), at(Vec3(-3, 0, 0)));
    const ColliderHandle ball = world.createCollider(sphere(0.5f), false, body, Pose{}, Vec3(1.0f), 22);
    world.setVelocity(body, Vec3(1, 0, 0));
    std::vector<int> entrySteps;
    for (int i = 1; i <= 24; ++i) {
        const std::vector<TriggerEntry> stepEntries = step(0.25f);
        for (const TriggerEntry& entry : stepEntries) {
            entrySteps.push_back(i);
            EXPECT_EQ(entry.a, trigger);
            EXPECT_EQ(entry.b, ball);
        }
        // Turned back while inside, so the pair goes on overlapping for several more steps, which
        // must add no entry.
        if (i == 12) world.setVelocity(body, Vec3(-1, 0, 0));
    }
    // Touches at step 6 (x = -1.5); turned back at step 12 (x = 0), it leaves the way it came.
    EXPECT_EQ(entrySteps, std::vector<int>({6}));
}

// The radii add up to 1.5 and a distance of exactly that still counts as touching, so the pair
// parts at x = 2 and not at x = 1.5.
TEST_F(PhysicsWorldTest, TriggerReentersAfterLeaving) {
    world.createCollider(sphere(1.0f), true, BodyHandle{}, at(Vec3(0.0f)), Vec3(1.0f), 0);
    const BodyHandle body = bodyWithSphere(Vec3(-5, 0, 0), 0.5f);
    world.setVelocity(body, Vec3(1, 0, 0));
    std::vector<int> entrySteps;
    for (int i = 1; i <= 40; ++i) {
        if (!step(0.5f).empty()) entrySteps.push_back(i);
        if (i == 14) world.setVelocity(body, Vec3(-1, 0, 0));
    }
    // In at x = -1.5 (step 7), out at x = 2 (step 14), turned back and in again at x = 1.5 (step 15).
    EXPECT_EQ(entrySteps, std::vector<int>({7, 15}));
}

// Each side could claim the pair as its own. The distance goes 2.25, 1.5, 0.75, 0, so the overlap
// begins in the second step and must give one entry in all.
TEST_F(PhysicsWorldTest, PairOfTwoTriggersIsReportedOnce) {
    const BodyHandle a = bodyWithSphere(Vec3(0.0f), 1.0f, true);
    const BodyHandle b = bodyWithSphere(Vec3(3, 0, 0), 1.0f, true);
    world.setVelocity(b, Vec3(-1.5f, 0, 0));
    int total = 0;
    for (int i = 0; i < 4; ++i)
        total += static_cast<int>(step(0.5f).size());
    EXPECT_EQ(total, 1);
    EXPECT_TRUE(world.isValid(a));
}

// Group 0 means no group, so two colliders that both have 0 still meet. All four cases have the
// same overlap, with centres 0.5 apart and radii of 1, so the group alone decides.
TEST_F(PhysicsWorldTest, CollidersOfOneGroupNeverEnterEachOther) {
    struct Case {
        const char* name;
        uint32_t first;
        uint32_t second;
        size_t entries;
    };
    for (const Case c : {Case{"one group", 3, 3, 0}, Case{"two groups", 3, 4, 1}, Case{"no group", 0, 0, 1},
                         Case{"one in a group", 3, 0, 1}}) {
        SCOPED_TRACE(c.name);
        // A world for each case, so that the colliders of one case cannot meet those of the next.
        PhysicsWorld pair;
        const BodyHandle a = pair.createBody(freeBody(), Pose{});
        const BodyHandle b = pair.createBody(freeBody(), at(Vec3(0.5f, 0, 0)));
        pair.setGroup(pair.createCollider(sphere(1.0f), true, a, Pose{}, Vec3(1.0f), 0), c.first);
        pair.setGroup(pair.createCollider(sphere(1.0f), true, b, Pose{}, Vec3(1.0f), 0), c.second);
        std::vector<TriggerEntry> found;
        pair.step(kStep, found);
        EXPECT_EQ(found.size(), c.entries);
    }
}

struct NoEntryCase {
    const char* name;
    bool firstTrigger;
    bool secondTrigger;
    bool firstHasBody;
    bool secondHasBody;
    bool sameBody;
};

class PhysicsNoEntry : public PhysicsWorldTest, public ::testing::WithParamInterface<NoEntryCase> {};

// A pair needs a trigger, at least one body and two different owners; each case breaks one of
// these rules while the shapes do overlap.
TEST_P(PhysicsNoEntry, OverlapDoesNotEnter) {
    const NoEntryCase& c = GetParam();
    const BodyHandle shared = world.createBody(freeBody(), Pose{});
    // Without a body it gives an empty handle, which makes the collider static. With `sameBody`
    // both colliders get the shared body, otherwise each gets a new one at the origin.
    auto bodyFor = [&](bool hasBody) {
        if (!hasBody) return BodyHandle{};
        return c.sameBody ? shared : world.createBody(freeBody(), Pose{});
    };
    world.createCollider(sphere(1.0f), c.firstTrigger, bodyFor(c.firstHasBody), Pose{}, Vec3(1.0f), 0);
    const ColliderHandle second = world.createCollider(
        box(Vec3(1.0f)), c.secondTrigger, bodyFor(c.secondHasBody), at(Vec3(0.5f, 0, 0)), Vec3(1.0f), 0);
    EXPECT_TRUE(step().empty());
    // Moved away and back in from the other side, since a pair that was wrongly let through might
    // show only when it is formed anew.
    world.setColliderPose(second, at(Vec3(30, 0, 0)), Vec3(1.0f));
    EXPECT_TRUE(step().empty());
    world.setColliderPose(second, at(Vec3(-0.5f, 0, 0)), Vec3(1.0f));
    EXPECT_TRUE(step().empty());
}

INSTANTIATE_TEST_SUITE_P(, PhysicsNoEntry,
                         ::testing::Values(NoEntryCase{"TwoStaticColliders", true, true, false, false, false},
                                           NoEntryCase{"StaticTriggerAndStaticSolid", true, false, false,
                                                       false, false},
                                           NoEntryCase{"NeitherIsTrigger", false, false, true, true, false},
                                           NoEntryCase{"SameBody", true, false, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The trigger spans x from 48 to 52. A jump has no path, so what counts is where the body stands
// at each step: a jump from outside enters, a jump from 51 to 49 stays inside, and a jump out and
// back enters again.
TEST_F(PhysicsWorldTest, TeleportedBodyEntersAtNextStep) {
    const ColliderHandle trigger =
        world.createCollider(box(Vec3(4, 4, 4)), true, BodyHandle{}, at(Vec3(50, 0, 0)), Vec3(1.0f), 0);
    const BodyHandle body = bodyWithSphere(Vec3(0.0f), 0.5f);
    EXPECT_TRUE(step().empty());
    world.setBodyPose(body, at(Vec3(51, 0, 0)));
    const std::vector<TriggerEntry> first = step();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].a, trigger);
    EXPECT_TRUE(step().empty());
    world.setBodyPose(body, at(Vec3(49, 1, 0)));
    EXPECT_TRUE(step().empty()) << "still overlapping after a teleport inside the trigger";
    world.setBodyPose(body, at(Vec3(0.0f)));
    EXPECT_TRUE(step().empty());
    world.setBodyPose(body, at(Vec3(50, 0, 0)));
    EXPECT_EQ(step().size(), 1u);
}

TEST_F(PhysicsWorldTest, ChildColliderFollowsBodyWithOffsetPose) {
    // Yawed 90 degrees, the body's +z points along world +x: the child sits at (12, 0, 0).
    const BodyHandle body = world.createBody(freeBody(), at(Vec3(10, 0, 0), Vec3(0, 90, 0)));
    // The scale shrinks the box to 0.5 x 0.5 x 2 but not its offset of 2 from the body. With its
    // long side along world x it covers 11 to 13, and so reaches the small trigger at 12.9.
    const ColliderHandle child =
        world.createCollider(box(Vec3(1, 1, 4)), false, body, at(Vec3(0, 0, 2)), Vec3(0.5f, 0.5f, 0.5f), 5);
    const ColliderHandle atChild =
        world.createCollider(sphere(0.1f), true, BodyHandle{}, at(Vec3(12.9f, 0, 0)), Vec3(1.0f), 0);
    world.createCollider(sphere(0.1f), true, BodyHandle{}, at(Vec3(10, 0, 2)), Vec3(1.0f), 0);
    const std::vector<TriggerEntry> first = step();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].a, child);
    EXPECT_EQ(first[0].b, atChild);
    EXPECT_EQ(world.bodyOf(child), body);

    // Along world z the turned box is only 0.25 deep from its centre, so the ray from z = -5
    // travels 4.75.
    const std::optional<RayHit> hit = world.raycast(Vec3(12, 0, -5), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, child);
    EXPECT_NEAR(hit->distance, 4.75f, 1e-5f);

    // A quarter turn back moves the child onto the second trigger at (10, 0, 2).
    world.setAngularVelocity(body, Vec3(0, -kPi / 2, 0));
    const std::vector<TriggerEntry> turned = step(1.0f);
    ASSERT_EQ(turned.size(), 1u);
    // Only the pair with the second trigger is new; the child has left the first one.
    EXPECT_EQ(turned[0].a, child);
    EXPECT_NE(turned[0].b, atChild);
}

// Slots are used again, so a pair remembered by slot alone would take the newcomer for the old
// collider and report no entry.
TEST_F(PhysicsWorldTest, DestroyedColliderDropsItsPairs) {
    const ColliderHandle trigger =
        world.createCollider(sphere(2.0f), true, BodyHandle{}, Pose{}, Vec3(1.0f), 0);
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    const ColliderHandle first = world.createCollider(sphere(0.5f), false, body, Pose{}, Vec3(1.0f), 0);
    EXPECT_EQ(step().size(), 1u);
    world.destroyCollider(first);
    EXPECT_TRUE(step().empty());
    // The new collider reuses the slot; it is a new pair and enters.
    const ColliderHandle second = world.createCollider(sphere(0.5f), false, body, Pose{}, Vec3(1.0f), 0);
    // Confirms that the slot was in fact reused; otherwise the test would not touch the case it is
    // for.
    EXPECT_EQ(second.index, first.index);
    const std::vector<TriggerEntry> again = step();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].b, second);
    // A trigger replaced before the next step: the new one, in the same slot, enters with the body.
    world.destroyCollider(trigger);
    // No step runs between the destruction and the replacement, so the world never sees the slot
    // empty during a step.
    const ColliderHandle replacement =
        world.createCollider(sphere(2.0f), true, BodyHandle{}, Pose{}, Vec3(1.0f), 0);
    EXPECT_EQ(replacement.index, trigger.index);
    EXPECT_EQ(step().size(), 1u);
}

// One item much longer than the others must be found all along its length. It covers z from -110
// to 110, so the body at 108 meets it and the one at 115, with its radius of 0.5, does not.
TEST_F(PhysicsWorldTest, LongBorderBoxCatchesBodiesAlongItsLength) {
    const ColliderHandle border =
        world.createCollider(box(Vec3(2, 10, 220)), true, BodyHandle{}, at(Vec3(100, 0, 0)), Vec3(1.0f), 0);
    std::vector<BodyHandle> bodies;
    for (float z : {-105.0f, -40.0f, 0.0f, 63.0f, 108.0f, 115.0f}) {
        const BodyHandle body = bodyWithSphere(Vec3(97, 0, z), 0.5f);
        world.setVelocity(body, Vec3(5, 0, 0));
        bodies.push_back(body);
    }
    std::vector<int> entered;
    // 20 steps of 0.02 s at 5 units/s carry the bodies from x = 97 to 99; they touch the face at
    // 99 when their centres reach 98.5.
    for (int i = 0; i < 20; ++i)
        for (const TriggerEntry& entry : step()) {
            EXPECT_EQ(entry.a, border);
            // The bodies move along x alone, so the z they started with still tells which one
            // entered.
            entered.push_back(static_cast<int>(world.bodyPose(world.bodyOf(entry.b)).position.z));
        }
    std::sort(entered.begin(), entered.end());
    EXPECT_EQ(entered, std::vector<int>({-105, -40, 0, 63, 108}));
}

// A collider set off the centre of a body that only turns rides round with the turn from then on.
TEST_F(PhysicsWorldTest, ColliderSetOffTheCentreOfATurningBodyRidesTheTurn) {
    const BodyHandle body = world.createBody(freeBody(), at(Vec3(10, 0, 0)));
    const ColliderHandle rider = world.createCollider(sphere(0.5f), false, body, Pose{}, Vec3(1.0f), 0);
    world.setAngularVelocity(body, Vec3(0, kPi / 2, 0));
    // A quarter turn a step; beside the body on either side of x, where the rider comes after two more.
    for (const float x : {8.0f, 12.0f})
        world.createCollider(sphere(0.3f), true, BodyHandle{}, at(Vec3(x, 0, 0)), Vec3(1.0f), 0);
    EXPECT_TRUE(step(1.0f).empty());
    // Until now the rider sat on the axis, where turning the body does not move it. From here on
    // it does, so the world must not go on treating the collider as one that stays put.
    world.setColliderPose(rider, at(Vec3(0, 0, 2)), Vec3(1.0f));
    EXPECT_TRUE(step(1.0f).empty()); // half way round: at (10, 0, -2)
    const std::vector<TriggerEntry> round = step(1.0f);
    ASSERT_EQ(round.size(), 1u);
    EXPECT_EQ(round[0].a, rider);
}

// Bodies sent to a position that is not a number, or to infinity, meet nothing, and the others among
// which they lay still meet each other.
TEST_F(PhysicsWorldTest, BodiesLostToNanOrInfinityHideNothingFromTheRest) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<BodyHandle> row;
    // Spheres 3 apart with radius 0.5, so none touch at first; the even ones are triggers and the
    // odd ones solid.
    for (int i = 0; i < 12; ++i)
        row.push_back(bodyWithSphere(Vec3(3.0f * i, 0, 0), 0.5f, i % 2 == 0));
    EXPECT_TRUE(step().empty());
    world.setBodyPose(row[3], at(Vec3(nan, 0, 0)));
    world.setBodyPose(row[5], at(Vec3(inf, 0, 0)));
    world.setBodyPose(row[7], at(Vec3(-inf, nan, 0)));
    // Both landing spots are exactly 1 from a trigger's centre, the sum of the two radii, and
    // touching counts.
    world.setBodyPose(row[9], at(Vec3(1.0f, 0, 0)));   // onto row[0]
    world.setBodyPose(row[11], at(Vec3(25.0f, 0, 0))); // onto row[8]
    // The pairs are told apart by x, which is different for each body that can be met.
    std::set<std::pair<float, float>> met;
    for (const TriggerEntry& e : step())
        met.insert(
            {world.bodyPose(world.bodyOf(e.a)).position.x, world.bodyPose(world.bodyOf(e.b)).position.x});
    EXPECT_EQ(met, (std::set<std::pair<float, float>>{{0.0f, 1.0f}, {24.0f, 25.0f}}));
}

// Whether a trigger with the first shape enters with a body carrying the second one.
struct OverlapCase {
    const char* name;
    ColliderShape a;
    Pose poseA;
    Vec3 scaleA;
    ColliderShape b;
    Pose poseB;
    Vec3 scaleB;
    bool overlaps;
};

class PhysicsShapeOverlap : public PhysicsWorldTest, public ::testing::WithParamInterface<OverlapCase> {};

// The body stands at the origin without a turn, so the second pose, though relative to it, is also
// a pose in the world.
TEST_P(PhysicsShapeOverlap, EntersExactlyWhenShapesOverlap) {
    const OverlapCase& c = GetParam();
    world.createCollider(c.a, true, BodyHandle{}, c.poseA, c.scaleA, 0);
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    world.createCollider(c.b, false, body, c.poseB, c.scaleB, 0);
    EXPECT_EQ(step().size(), c.overlaps ? 1u : 0u);
}

// The centre lies in the shape's own space, so the collider's scale and turn act on it: (0, 0, 1)
// at scale 2 and a yaw of 90 degrees ends up at (2, 0, 0).
ColliderShape offsetSphere(float radius, const Vec3& center) {
    ColliderShape shape = sphere(radius);
    shape.center = center;
    return shape;
}

const Vec3 kOne(1.0f);

// Two boxes whose edges cross, separated only along the cross product of the edges, turned together
// so that no world axis separates them either.
Pose tilted(const Vec3& position, const Vec3& eulerDegrees) {
    // Applied to the position and the rotation alike, so the two boxes keep their places relative
    // to each other.
    const Quat turn = eulerToQuat(Vec3(20, 30, 0));
    return Pose{turn * position, turn * eulerToQuat(eulerDegrees)};
}

const OverlapCase kOverlapCases[] = {
    {"SpheresApart", sphere(1), at(Vec3(0.0f)), kOne, sphere(1), at(Vec3(2.01f, 0, 0)), kOne, false},
    {"SpheresTouchingCount", sphere(1), at(Vec3(0.0f)), kOne, sphere(1), at(Vec3(2, 0, 0)), kOne, true},
    {"SphereScaledByLargestAxis", sphere(1), at(Vec3(0.0f)), Vec3(1, -3, 1), sphere(1), at(Vec3(3.9f, 0, 0)),
     kOne, true},
    {"SphereCentreOffsetIsScaledAndRotated", offsetSphere(0.5f, Vec3(0, 0, 1)),
     at(Vec3(0.0f), Vec3(0, 90, 0)), Vec3(2.0f), sphere(0.5f), at(Vec3(3.4f, 0, 0)), kOne, true},
    {"SphereCentreOffsetMissesWhereItIsNot", offsetSphere(0.5f, Vec3(0, 0, 1)),
     at(Vec3(0.0f), Vec3(0, 90, 0)), Vec3(2.0f), sphere(0.5f), at(Vec3(0, 0, 2)), kOne, false},
    {"SphereNearBoxCornerMisses", box(Vec3(2.0f)), at(Vec3(0.0f)), kOne, sphere(0.5f),
     at(Vec3(1.4f, 1.4f, 0)), kOne, false},
    {"SphereOnBoxFaceHits", box(Vec3(2.0f)), at(Vec3(0.0f)), kOne, sphere(0.5f), at(Vec3(1.45f, 0.9f, 0)),
     kOne, true},
    {"BoxScaledPerAxis", box(Vec3(1.0f)), at(Vec3(0.0f)), Vec3(6, 1, 1), sphere(0.5f), at(Vec3(3.4f, 0, 0)),
     kOne, true},
    {"BoxScaledPerAxisMissesOnShortAxis", box(Vec3(1.0f)), at(Vec3(0.0f)), Vec3(6, 1, 1), sphere(0.5f),
     at(Vec3(0, 0, 1.1f)), kOne, false},
    {"RotatedBoxesWhoseBoundsOverlapMiss", box(Vec3(2.0f)), at(Vec3(0.0f), Vec3(0, 45, 0)), kOne,
     box(Vec3(2.0f)), at(Vec3(2.3f, 0, 2.3f), Vec3(0, 45, 0)), kOne, false},
    {"RotatedBoxCornerReaches", box(Vec3(2.0f)), at(Vec3(0.0f), Vec3(0, 45, 0)), kOne, box(Vec3(2.0f)),
     at(Vec3(2.35f, 0, 0)), kOne, true},
    {"RotatedBoxEdgeNotReached", box(Vec3(2.0f)), at(Vec3(0.0f), Vec3(0, 45, 0)), kOne, box(Vec3(2.0f)),
     at(Vec3(2.5f, 0, 0)), kOne, false},
    {"CrossedEdgesApart", box(Vec3(2.0f)), tilted(Vec3(0.0f), Vec3(45, 0, 0)), kOne, box(Vec3(2.0f)),
     tilted(Vec3(0, 2.9f, 0), Vec3(0, 0, 45)), kOne, false},
    {"CrossedEdgesTouching", box(Vec3(2.0f)), tilted(Vec3(0.0f), Vec3(45, 0, 0)), kOne, box(Vec3(2.0f)),
     tilted(Vec3(0, 2.75f, 0), Vec3(0, 0, 45)), kOne, true},
    {"CapsuleAlongYReachesWithCap", capsule(0.5f, 4, 1), at(Vec3(0.0f)), kOne, sphere(0.5f),
     at(Vec3(0, 2.4f, 0)), kOne, true},
    {"CapsuleAlongYMissesBesideCap", capsule(0.5f, 4, 1), at(Vec3(0.0f)), kOne, sphere(0.5f),
     at(Vec3(0.8f, 2.2f, 0)), kOne, false},
    {"CapsuleAlongXScaled", capsule(0.5f, 2, 0), at(Vec3(0.0f)), Vec3(3, 1, 1), sphere(0.5f),
     at(Vec3(3.4f, 0, 0)), kOne, true},
    {"CapsuleRadiusScaledByOtherAxes", capsule(0.5f, 2, 0), at(Vec3(0.0f)), Vec3(1, 1, 2), sphere(0.5f),
     at(Vec3(0, 1.4f, 0)), kOne, true},
    {"CapsuleAgainstBoxFace", capsule(0.5f, 3, 2), at(Vec3(0.0f)), kOne, box(Vec3(2.0f)),
     at(Vec3(0, 0, 2.4f)), kOne, true},
    {"TiltedCapsulePassesBoxCorner", capsule(0.25f, 6, 0), at(Vec3(0.0f), Vec3(0, 45, 0)), kOne,
     box(Vec3(2.0f)), at(Vec3(1.6f, 0, 1.6f)), kOne, false},
    {"TiltedCapsuleCrossesBox", capsule(0.25f, 6, 0), at(Vec3(0.0f), Vec3(0, 45, 0)), kOne, box(Vec3(2.0f)),
     at(Vec3(1.2f, 0, -0.6f)), kOne, true},
    {"CapsuleGrazesBoxEdgeBetweenFaces", box(Vec3(2.0f)), at(Vec3(0.0f)), kOne, capsule(0.45f, 6, 0),
     at(Vec3(1.3f, 0, 1.3f), Vec3(0, 45, 0)), kOne, true},
    {"CapsulePassesBoxEdgeBetweenFaces", box(Vec3(2.0f)), at(Vec3(0.0f)), kOne, capsule(0.4f, 6, 0),
     at(Vec3(1.3f, 0, 1.3f), Vec3(0, 45, 0)), kOne, false},
    {"CrossedCapsules", capsule(0.3f, 4, 0), at(Vec3(0.0f)), kOne, capsule(0.3f, 4, 2), at(Vec3(1, 0.55f, 0)),
     kOne, true},
    {"ParallelCapsulesApart", capsule(0.3f, 4, 0), at(Vec3(0.0f)), kOne, capsule(0.3f, 4, 0),
     at(Vec3(1, 0.65f, 0)), kOne, false},
};

INSTANTIATE_TEST_SUITE_P(, PhysicsShapeOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Broadphase ----------------------------------------------------------------------------------

// Over many steps of a crowded scene with small cells (so colliders span several cells, and a wall
// spans more cells than the grid lists an item in), the entries match a brute-force check of every pair:
// with few colliders and with many, with many triggers and with few, some colliders in one of two
// groups. With churn, colliders are destroyed and made each step (their slots reused), a body is
// teleported and a static collider moved; with growth, the count climbs and falls back. Settled, most
// bodies rest or only turn (so most pairs are kept from the step before), and each step one of them
// starts moving, a moving one is put to sleep and one collider changes its group. A trigger's entries
// come together, by partner slot.
struct BroadphaseCase {
    // Made at the start, besides the two walls.
    int colliders;
    // Items 1, 1 + n, 1 + 2n and so on are triggers, so a larger number means fewer of them.
    int triggerEvery;
    int churn = 0;  // colliders destroyed and made again each step
    int growth = 0; // colliders more each step for the first half, fewer for the second
    bool settled = false;
};

class PhysicsBroadphase : public ::testing::TestWithParam<BroadphaseCase> {};

// The test keeps its own list of what it made and after each step works out from it which pairs
// overlap. The new entries must be those pairs less the ones that overlapped a step earlier.
TEST_P(PhysicsBroadphase, EntriesMatchBruteForceOverAllPairs) {
    const BroadphaseCase& param = GetParam();
    const int colliders = param.colliders;
    const int triggerEvery = param.triggerEvery;
    const int churn = param.churn;
    const int growth = param.growth;
    const bool settled = param.settled;
    constexpr int kSteps = 80;
    PhysicsWorld world;
    world.setCellSize(1.0f);
    // The fixed seed makes a failing step come back when the same build is run again.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // What the check needs to know about a collider. Poses of bodies are read from the world,
    // while `staticPose` is the only record used for a collider without a body and must be kept up
    // to date here.
    struct Item {
        ColliderHandle collider;
        BodyHandle body;
        ColliderShape shape;
        Pose staticPose;
        bool trigger;
        uint32_t group;
    };
    std::vector<Item> items;
    const auto randomPose = [&] {
        return at(Vec3(coordinate(random), unit(random), coordinate(random)), Vec3(0, 360 * unit(random), 0));
    };
    int made = 0;
    const auto make = [&] {
        // Counts on without a restart, so items made later follow the same pattern of shapes,
        // triggers and groups although they land in reused slots.
        const int i = made++;
        // Every fourth item is static; the others get a body.
        const bool moving = i % 4 != 0;
        const bool trigger = i % triggerEvery == 1;
        const Pose pose = randomPose();
        ColliderShape shape;
        switch (i % 3) {
        case 0:
            shape = sphere(0.2f + 1.5f * unit(random));
            break;
        case 1:
            shape = box(Vec3(0.3f + 3 * unit(random), 1, 0.3f + 3 * unit(random)));
            break;
        default:
            shape = capsule(0.3f, 1 + 3 * unit(random), i % 2 == 0 ? 0 : 2);
            break;
        }
        BodyHandle body;
        if (moving) {
            body = world.createBody(freeBody(), pose);
            // When settled, only one in three of the bodies drifts at first; the others only turn.
            if (!settled || i % 4 == 1)
                world.setVelocity(body, Vec3(coordinate(random), 0, coordinate(random)) * 0.5f);
            world.setAngularVelocity(body, Vec3(0, 4 * unit(random), 0));
        }
        // With a body the collider sits on the body's origin; without one it is placed in the
        // world by the pose itself.
        const ColliderHandle collider =
            world.createCollider(shape, trigger, body, moving ? Pose{} : pose, Vec3(1.0f), 0);
        // Two items in seven belong to a group, one to each of the two.
        const uint32_t group = i % 7 == 3 ? 1 : i % 7 == 5 ? 2 : 0;
        world.setGroup(collider, group);
        items.push_back({collider, body, shape, pose, trigger, group});
    };
    // Destroys a random item that is not a wall (the walls are the first two).
    const auto destroyOne = [&] {
        // Skips the two walls at the front. The remainder keeps the index in range should the
        // product round up to the full count.
        const size_t k = 2 + size_t(unit(random) * float(items.size() - 2)) % (items.size() - 2);
        // Destroying a body takes its collider along, so one call is enough in either case.
        if (items[k].body.valid()) {
            world.destroyBody(items[k].body);
        } else {
            world.destroyCollider(items[k].collider);
        }
        items.erase(items.begin() + std::ptrdiff_t(k));
    };
    // Two long thin triggers that cross at the origin. Both are static, so they never form a pair
    // with each other.
    for (const Vec3 size : {Vec3(2, 4, 120), Vec3(120, 4, 2)}) {
        const ColliderShape wallShape = box(size);
        const ColliderHandle wall =
            world.createCollider(wallShape, true, BodyHandle{}, Pose{}, Vec3(1.0f), 0);
        items.push_back({wall, BodyHandle{}, wallShape, Pose{}, true, 0});
    }
    for (int i = 0; i < colliders; ++i)
        make();

    // A pair by both handles, so a collider made in a freed slot is a new partner.
    const auto key = [](ColliderHandle a, ColliderHandle b) {
        // Slot and generation share one 64-bit number, slot in the high half, so a reused slot
        // gives a different key.
        return std::pair(uint64_t(a.index) << 32 | a.generation, uint64_t(b.index) << 32 | b.generation);
    };
    using Key = std::pair<uint64_t, uint64_t>;
    // The pairs that overlapped after the last step, whether or not they were reported then.
    std::set<Key> previous;
    std::vector<TriggerEntry> entries;
    size_t totalEntries = 0;
    for (int s = 0; s < kSteps; ++s) {
        // Destroying comes first, so the new collider can take the freed slot within the same
        // step.
        for (int c = 0; c < churn; ++c) {
            destroyOne();
            make();
        }
        for (int g = 0; g < growth; ++g) {
            // 3 more a step takes 450 colliders to 570 over the first 40 steps, and the second 40
            // bring them back.
            if (s < kSteps / 2) {
                make();
            } else {
                destroyOne();
            }
        }
        if (settled) {
            const auto pick = [&] {
                return 2 + size_t(unit(random) * float(items.size() - 2)) % (items.size() - 2);
            };
            // Looks from a random item onward for a body without linear velocity and sets it
            // moving. If there is none up to the end of the list, this step goes without.
            for (size_t k = pick(); k < items.size(); ++k) {
                if (!items[k].body.valid() || world.velocity(items[k].body) != Vec3(0.0f)) continue;
                world.setVelocity(items[k].body, Vec3(coordinate(random), 0, coordinate(random)) * 0.5f);
                break;
            }
            // The same search for a moving body, which is put to sleep; the one just started may
            // be picked.
            for (size_t k = pick(); k < items.size(); ++k) {
                if (!items[k].body.valid() || world.velocity(items[k].body) == Vec3(0.0f)) continue;
                world.sleep(items[k].body);
                break;
            }
            Item& regrouped = items[pick()];
            // Group 1 becomes none, and either of the others becomes 1. Two overlapping colliders
            // that stop sharing a group count as a new pair, because the check below leaves pairs
            // of one group out of `overlapping`.
            regrouped.group = regrouped.group == 1 ? 0 : 1;
            world.setGroup(regrouped.collider, regrouped.group);
        }
        // Only the first body and the first static collider after the walls are moved, which is
        // enough to test jumps of both kinds at each step.
        if (churn > 0) {
            for (Item& item : items) {
                if (item.body.valid()) {
                    world.setBodyPose(item.body, randomPose());
                    break;
                }
            }
            for (size_t k = 2; k < items.size(); ++k) {
                if (items[k].body.valid()) continue;
                // Kept in the list as well as given to the world; otherwise the check would place
                // the shape at its old pose.
                items[k].staticPose = randomPose();
                world.setColliderPose(items[k].collider, items[k].staticPose, Vec3(1.0f));
                break;
            }
        }
        entries.clear();
        world.step(0.05f, entries);
        std::set<Key> reported;
        for (size_t e = 0; e < entries.size(); ++e) {
            const TriggerEntry& entry = entries[e];
            // Each entry names its lower slot first, and the keys below are built in the same
            // order.
            EXPECT_LT(entry.a.index, entry.b.index);
            EXPECT_TRUE(reported.insert(key(entry.a, entry.b)).second) << "pair reported twice";
            if (e == 0) continue;
            // Gives a pair as owner and partner. The trigger is the owner, and of two triggers the
            // one with the lower slot: a solid in slot 5 and a trigger in slot 9 give (9, 5).
            const auto owned = [&](const TriggerEntry& t) {
                return world.isTrigger(t.a) && !(world.isTrigger(t.b) && t.b.index < t.a.index)
                           ? std::pair(t.a.index, t.b.index)
                           : std::pair(t.b.index, t.a.index);
            };
            // Strictly rising over the whole step, which puts an owner's entries side by side with
            // their partners in order.
            EXPECT_LT(owned(entries[e - 1]), owned(entry)) << "entries out of owner and partner order";
        }
        // Placed after the step, since entries are judged by where the bodies end up and not by
        // where they started.
        std::vector<WorldShape> shapes;
        for (const Item& item : items)
            shapes.push_back(WorldShape::place(
                item.shape, item.body.valid() ? world.bodyPose(item.body) : item.staticPose, Vec3(1.0f)));
        std::set<Key> overlapping;
        std::set<Key> expected;
        for (size_t i = 0; i < items.size(); ++i) {
            for (size_t j = i + 1; j < items.size(); ++j) {
                const Item& a = items[i];
                const Item& b = items[j];
                // The same three rules as in the tests above: a trigger on one side, a body on one
                // side, and no shared group.
                if (!a.trigger && !b.trigger) continue;
                if (!a.body.valid() && !b.body.valid()) continue;
                if (a.group != 0 && a.group == b.group) continue;
                if (!shapes[i].overlaps(shapes[j])) continue;
                const Key pair = a.collider.index < b.collider.index ? key(a.collider, b.collider)
                                                                     : key(b.collider, a.collider);
                // Every overlapping pair is remembered, but only one that did not overlap the step
                // before is expected as an entry.
                overlapping.insert(pair);
                if (!previous.count(pair)) expected.insert(pair);
            }
        }
        EXPECT_EQ(reported, expected) << "step " << s;
        previous = overlapping;
        totalEntries += entries.size();
    }
    // Makes sure the scene is crowded enough for the comparison to mean something; two empty sets
    // would match as well.
    EXPECT_GT(totalEntries, 100u);
}

INSTANTIATE_TEST_SUITE_P(
    , PhysicsBroadphase,
    ::testing::Values(BroadphaseCase{300, 2}, BroadphaseCase{300, 30}, BroadphaseCase{600, 2},
                      BroadphaseCase{600, 30}, BroadphaseCase{600, 3, 4}, BroadphaseCase{450, 3, 2, 3},
                      BroadphaseCase{600, 2, 0, 0, true}, BroadphaseCase{600, 30, 1, 0, true}),
    [](const auto& info) {
        const BroadphaseCase& c = info.param;
        // Built from the numbers, as the case has no name: {600, 3, 4} becomes
        // 600CollidersTriggerEvery3Churn4.
        return std::to_string(c.colliders) + "CollidersTriggerEvery" + std::to_string(c.triggerEvery) +
               (c.churn ? "Churn" + std::to_string(c.churn) : "") +
               (c.growth ? "Growth" + std::to_string(c.growth) : "") + (c.settled ? "Settled" : "");
    });

// A new cell size lists every item afresh: the table is then the size the same items took the first
// time, however often it happens.
TEST(PhysicsBroadphaseGrid, ListedAfreshTheTableKeepsItsSize) {
    const size_t many = 600;
    std::vector<Aabb> bounds(many);
    for (size_t i = 0; i < many; ++i) {
        // A grid of 40 by 15 boxes, each 2 wide and 3 from the next, so none overlap.
        const Vec3 centre(float(i % 40) * 3.0f, 0.0f, float(i / 40) * 3.0f);
        bounds[i] = Aabb{centre - Vec3(1.0f), centre + Vec3(1.0f)};
    }
    const std::vector<uint8_t> all(many, 1);
    std::vector<uint32_t> every(many);
    std::iota(every.begin(), every.end(), 0u);
    const std::vector<uint32_t> groups(many, 0);
    BroadphaseGrid grid;
    grid.setCellSize(2.0f);
    grid.update(bounds, all, all, every, all, groups);
    // The size after the first listing is the measure for all later rounds.
    const size_t first = grid.bucketCount();
    for (int round = 0; round < 4; ++round) {
        // The same size as before, yet it still counts as new and has the items listed again. Two
        // updates follow, so the size must hold both for the listing itself and for an update in
        // which nothing has changed.
        grid.setCellSize(2.0f);
        grid.update(bounds, all, all, every, all, groups);
        grid.update(bounds, all, all, every, all, groups);
        EXPECT_EQ(grid.bucketCount(), first) << "round " << round;
    }
}

// --- Ray casts -----------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, RaycastChoosesNearestOfSeveral) {
    world.createCollider(sphere(1.0f), false, BodyHandle{}, at(Vec3(20, 0, 0)), Vec3(1.0f), 1);
    const ColliderHandle nearest =
        world.createCollider(box(Vec3(2.0f)), false, BodyHandle{}, at(Vec3(6, 0, 0)), Vec3(1.0f), 2);
    world.createCollider(sphere(1.0f), false, BodyHandle{}, at(Vec3(12, 0, 0)), Vec3(1.0f), 3);
    world.createCollider(sphere(1.0f), false, BodyHandle{}, at(Vec3(-3, 0, 0)), Vec3(1.0f), 4);
    const std::optional<RayHit> hit = world.raycast(Vec3(0.0f), Vec3(7, 0, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, nearest);
    EXPECT_FLOAT_EQ(hit->distance, 5.0f);
    expectVec(hit->point, Vec3(5, 0, 0));
    EXPECT_EQ(world.userData(hit->collider), 2u);
}

// Rays do not pass through triggers. Once the trigger is destroyed the next ray goes on to the
// body's sphere, without a step in between.
TEST_F(PhysicsWorldTest, RaycastHitsTriggersAndBodies) {
    const BodyHandle body = bodyWithSphere(Vec3(0, 0, 30), 1.0f);
    const ColliderHandle trigger =
        world.createCollider(sphere(2.0f), true, BodyHandle{}, at(Vec3(0, 0, 10)), Vec3(1.0f), 0);
    std::optional<RayHit> hit = world.raycast(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, trigger);
    EXPECT_TRUE(world.isTrigger(hit->collider));
    EXPECT_FLOAT_EQ(hit->distance, 8.0f);
    world.destroyCollider(trigger);
    hit = world.raycast(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(world.bodyOf(hit->collider), body);
    EXPECT_FLOAT_EQ(hit->distance, 29.0f);
}

struct RayCase {
    const char* name;
    ColliderShape shape;
    Pose pose;
    Vec3 origin;
    Vec3 direction;
    // Empty where the ray is expected to miss.
    std::optional<float> distance;
};

class PhysicsRaycastShapes : public PhysicsWorldTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(PhysicsRaycastShapes, HitsAtExpectedDistance) {
    const RayCase& c = GetParam();
    world.createCollider(c.shape, false, BodyHandle{}, c.pose, Vec3(1.0f), 0);
    const std::optional<RayHit> hit = world.raycast(c.origin, c.direction);
    // Fatal on a mismatch, since what follows reads both values; a miss that was expected leaves
    // at the next line.
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (!hit) return;
    EXPECT_NEAR(hit->distance, *c.distance, 1e-4f);
    // Normalised here too, as some directions are not unit length. The zero direction is expected
    // to miss and does not get this far.
    const Vec3 expectedPoint = c.origin + glm::normalize(c.direction) * *c.distance;
    EXPECT_NEAR(glm::length(hit->point - expectedPoint), 0.0f, 1e-4f);
}

// A ray that starts inside a shape hits at distance 0, and one that just grazes a sphere counts as
// a hit. For the cap beyond the side, the cap's centre is at y = -1.5 and the ray at -1.9, so the
// ray enters sqrt(0.25 - 0.16) = 0.3 before the centre, at 5 - 0.3 = 4.7. The box turned by 45
// degrees shows its edge, 1.414 in front of its centre.
const RayCase kRayCases[] = {
    {"SphereFromInsideFacingOut", sphere(2), at(Vec3(0.0f)), Vec3(0.5f, 0, 0), Vec3(1, 1, 0), 0.0f},
    {"SphereBehindOrigin", sphere(1), at(Vec3(0.0f)), Vec3(5, 0, 0), Vec3(1, 0, 0), std::nullopt},
    {"SphereGrazed", sphere(1), at(Vec3(0, 1, 5)), Vec3(0.0f), Vec3(0, 0, 1), 5.0f},
    {"SphereMissed", sphere(1), at(Vec3(0, 1.01f, 5)), Vec3(0.0f), Vec3(0, 0, 1), std::nullopt},
    {"LongDirectionIsNormalised", sphere(1), at(Vec3(0, 0, 1000)), Vec3(0.0f), Vec3(0, 0, 0.001f), 999.0f},
    {"BoxFromInside", box(Vec3(2.0f)), at(Vec3(0.0f)), Vec3(0.9f, 0, 0), Vec3(-1, 0, 0), 0.0f},
    {"RotatedBoxCorner", box(Vec3(2.0f)), at(Vec3(0, 0, 10), Vec3(0, 45, 0)), Vec3(0.0f), Vec3(0, 0, 1),
     10.0f - std::sqrt(2.0f)},
    {"BoxDiagonalRay", box(Vec3(2.0f)), at(Vec3(5, 5, 0)), Vec3(0.0f), Vec3(1, 1, 0), std::sqrt(32.0f)},
    {"BoxMissedAlongFace", box(Vec3(2.0f)), at(Vec3(0, 0, 5)), Vec3(1.01f, 0, 0), Vec3(0, 0, 1),
     std::nullopt},
    {"CapsuleSide", capsule(0.5f, 4, 1), at(Vec3(0, 0, 5)), Vec3(0, 1.2f, 0), Vec3(0, 0, 1), 4.5f},
    {"CapsuleCap", capsule(0.5f, 4, 1), at(Vec3(0, 10, 0)), Vec3(0.0f), Vec3(0, 1, 0), 8.0f},
    {"CapsuleCapBeyondSide", capsule(0.5f, 4, 1), at(Vec3(0.0f)), Vec3(0, -1.9f, -5), Vec3(0, 0, 1), 4.7f},
    {"CapsuleFromInsideCap", capsule(0.5f, 4, 1), at(Vec3(0.0f)), Vec3(0, 1.8f, 0), Vec3(1, 0, 0), 0.0f},
    {"CapsuleMissedBesideCap", capsule(0.5f, 4, 1), at(Vec3(0, 0, 5)), Vec3(0.45f, 1.95f, 0), Vec3(0, 0, 1),
     std::nullopt},
    {"ZeroDirection", sphere(1), at(Vec3(0.0f)), Vec3(0, 0, -5), Vec3(0.0f), std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(, PhysicsRaycastShapes, ::testing::ValuesIn(kRayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A pose set between steps moves the body's colliders at the next step, whether the step itself moves
// the body or not: asleep, kinematic or at rest; a sphere on the body's origin, and a turned box set off
// from it, each teleported onto a trigger of its own.
TEST_F(PhysicsWorldTest, CollidersOfStillBodiesFollowAPoseSetBetweenSteps) {
    // A body far from the triggers in the state the name asks for; "at rest" needs nothing more,
    // as a new body has no velocity.
    const auto make = [this](const char* name) {
        BodySettings settings = freeBody();
        settings.kinematic = std::string_view(name) == "kinematic";
        const BodyHandle body = world.createBody(settings, at(Vec3(0, 0, -50)));
        if (std::string_view(name) == "asleep") world.sleep(body);
        return body;
    };
    for (const char* name : {"asleep", "kinematic", "at rest"}) {
        SCOPED_TRACE(name);
        // Starts over with an empty world, so handles and pairs of the last state are gone.
        world = PhysicsWorld{};
        const BodyHandle body = make(name);
        const ColliderHandle ball = world.createCollider(sphere(0.5f), false, body, Pose{}, Vec3(1.0f), 0);
        const ColliderHandle block = world.createCollider(box(Vec3(1.0f)), false, body,
                                                          at(Vec3(0, 0, 3), Vec3(0, 30, 0)), Vec3(1.0f), 0);
        const ColliderHandle atBall =
            world.createCollider(sphere(0.1f), true, BodyHandle{}, at(Vec3(20, 0, 0)), Vec3(1.0f), 0);
        // The body turned a quarter: its local +z points along world +x.
        const ColliderHandle atBlock =
            world.createCollider(sphere(0.1f), true, BodyHandle{}, at(Vec3(23, 0, 0)), Vec3(1.0f), 0);
        // A step before the jump, so the world has already placed the colliders of a body it has
        // no cause to move.
        EXPECT_TRUE(step().empty());
        world.setBodyPose(body, at(Vec3(20, 0, 0), Vec3(0, 90, 0)));
        const std::vector<TriggerEntry> entered = step();
        ASSERT_EQ(entered.size(), 2u);
        // The order is sure: entries come by the trigger that owns them, and atBall was made
        // before atBlock.
        EXPECT_EQ(entered[0].a, ball);
        EXPECT_EQ(entered[0].b, atBall);
        EXPECT_EQ(entered[1].a, block);
        EXPECT_EQ(entered[1].b, atBlock);
        // Away and back once more, since following a single jump does not show that later ones are
        // followed too.
        world.setBodyPose(body, at(Vec3(0, 0, -50)));
        step();
        world.setBodyPose(body, at(Vec3(20, 0, 0), Vec3(0, 90, 0)));
        EXPECT_EQ(step().size(), 2u) << "left and entered again";
    }
}

TEST_F(PhysicsWorldTest, RaycastSeesPoseChangesBeforeTheNextStep) {
    const BodyHandle body = bodyWithSphere(Vec3(0, 0, 5), 1.0f);
    // No step runs in this test, so the ray itself has to take account of the new pose: the
    // sphere's near side is at 9 - 1 = 8.
    world.setBodyPose(body, at(Vec3(0, 0, 9)));
    std::optional<RayHit> hit = world.raycast(Vec3(0.0f), Vec3(0, 0, 1));
    ASSERT_TRUE(hit.has_value());
    EXPECT_FLOAT_EQ(hit->distance, 8.0f);
    EXPECT_FALSE(world.raycast(Vec3(0.0f), Vec3(0, 0, -1)).has_value());
}

// --- Handles -------------------------------------------------------------------------------------

TEST_F(PhysicsWorldTest, StaleHandlesAreDetectedAndIgnored) {
    const BodyHandle old = world.createBody(freeBody(), at(Vec3(1, 0, 0)));
    const ColliderHandle oldCollider = world.createCollider(sphere(1), true, old, Pose{}, Vec3(1.0f), 9);
    world.destroyBody(old);
    EXPECT_FALSE(world.isValid(old));
    EXPECT_FALSE(world.isValid(oldCollider));

    const BodyHandle reused = world.createBody(freeBody(), at(Vec3(2, 0, 0)));
    const ColliderHandle reusedCollider =
        world.createCollider(sphere(1), false, reused, Pose{}, Vec3(1.0f), 3);
    // Same slot but a different handle, so the generation is what tells the old body from the new
    // one.
    EXPECT_EQ(reused.index, old.index);
    EXPECT_NE(reused, old);
    EXPECT_EQ(reusedCollider.index, oldCollider.index);
    EXPECT_FALSE(world.isValid(old));
    EXPECT_FALSE(world.isValid(oldCollider));

    // Every call from here to setColliderPose uses a stale handle. None may reach the body and
    // collider that now live in the same slots, and the checks that follow look for traces.
    world.setVelocity(old, Vec3(9, 9, 9));
    world.addForce(old, Vec3(9, 9, 9), ForceMode::VelocityChange);
    world.setBodyPose(old, at(Vec3(50, 0, 0)));
    world.sleep(old);
    // settings() must give a reference even for a stale handle, so a write through it has to land
    // somewhere other than the new body's settings.
    world.settings(old).kinematic = true;
    world.destroyBody(old);
    world.destroyCollider(oldCollider);
    world.setColliderPose(oldCollider, at(Vec3(50, 0, 0)), Vec3(1.0f));
    EXPECT_TRUE(world.isValid(reused));
    EXPECT_TRUE(world.isValid(reusedCollider));
    expectVec(world.velocity(reused), Vec3(0.0f));
    EXPECT_FALSE(world.isSleeping(reused));
    EXPECT_FALSE(world.settings(reused).kinematic);
    expectVec(world.bodyPose(reused).position, Vec3(2, 0, 0));
    EXPECT_EQ(world.userData(reusedCollider), 3u);

    // Reads through a stale handle give neutral values: zero, false or an empty handle.
    EXPECT_EQ(world.userData(oldCollider), 0u);
    EXPECT_FALSE(world.isTrigger(oldCollider));
    EXPECT_FALSE(world.bodyOf(oldCollider).valid());
    expectVec(world.velocity(old), Vec3(0.0f));
    EXPECT_FALSE(world.isValid(BodyHandle{}));
    // An empty body handle makes a static collider, but a stale one makes none, so a collider
    // meant for a dead body does not end up standing in the world.
    EXPECT_FALSE(world.createCollider(sphere(1), false, old, Pose{}, Vec3(1.0f), 0).valid());
}

TEST_F(PhysicsWorldTest, DestroyBodyDestroysAllItsColliders) {
    const BodyHandle body = world.createBody(freeBody(), Pose{});
    std::vector<ColliderHandle> parts;
    for (int i = 0; i < 3; ++i)
        parts.push_back(
            world.createCollider(sphere(0.5f), false, body, at(Vec3(float(i), 0, 0)), Vec3(1.0f), 0));
    const ColliderHandle keep = world.createCollider(sphere(0.5f), true, BodyHandle{}, Pose{}, Vec3(1.0f), 0);
    // The middle one of three is destroyed first, so the body's own list of colliders has a gap or
    // a new order by the time the body goes.
    world.destroyCollider(parts[1]);
    world.destroyBody(body);
    for (const ColliderHandle part : parts)
        EXPECT_FALSE(world.isValid(part));
    EXPECT_TRUE(world.isValid(keep));
    EXPECT_TRUE(step().empty());
    // The ray runs along the line where the destroyed spheres lay and must find only the one that
    // never belonged to the body.
    const std::optional<RayHit> hit = world.raycast(Vec3(-5, 0, 0), Vec3(1, 0, 0));
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, keep);
}

} // namespace
