/*
 * Pins down the engine's rotation conventions and its random ranges. Euler angles are in degrees,
 * wrap into 0 to 360, and combine as roll, then pitch, then yaw, and the quaternions made from
 * them are checked by the directions they turn and by their signs. The yaw shortcuts and the angle
 * wrapping are held to exact bits against longer reference paths. The random tests use fixed
 * seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace {

// Compares component by component without wrapping, so 359.9999 and 0 count as different angles
// even though they are almost the same direction.
void expectMathNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathEuler, RoundTripsAndNormalises) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    // Results come back in the range 0 to 360: -90 gives 270, 450 gives 90 and -30 gives 330.
    // Pitch stays well away from 90 and 270, where yaw and roll can no longer be told apart.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{0, 90, 0}, {0, 90, 0}},         {{0, 270, 0}, {0, 270, 0}},
        {{0, -90, 0}, {0, 270, 0}},       {{0, 450, 0}, {0, 90, 0}},        {{30, 45, 60}, {30, 45, 60}},
        {{-30, 200, 10}, {330, 200, 10}}, {{10, 350, 355}, {10, 350, 355}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectMathNear(quatToEuler(eulerToQuat(c.in)), c.out);
    }
}

// A quaternion and its negative are the same rotation, so only the components show the sign. Yaw
// 190 has a half angle of 95 degrees, whose cosine is negative, and w must stay so.
TEST(MathEuler, YawUsesHalfAnglesWithoutSignFlip) {
    for (const float yaw : {190.0f, 270.0f, 359.0f}) {
        const Quat q = eulerToQuat({0, yaw, 0});
        const float half = yaw * 0.5f * kDegToRad;
        EXPECT_NEAR(q.x, 0.0f, 1e-6f);
        EXPECT_NEAR(q.y, std::sin(half), 1e-6f);
        EXPECT_NEAR(q.z, 0.0f, 1e-6f);
        EXPECT_NEAR(q.w, std::cos(half), 1e-6f);
        EXPECT_LT(q.w, 0.0f) << "a yaw above 180 keeps a negative w";
    }
}

// The yaw-only shortcuts must give the very bits of the full conversions: scripts that flatten a
// rotation to its yaw every frame would drift apart from the full path otherwise.
TEST(MathEuler, YawShortcutsMatchTheFullConversionsBitForBit) {
    // Plain float equality treats 0 and -0 as equal, while the bit patterns differ.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    Random random;
    random.setSeed(5);
    // Picked by hand: a pitch just short of 90, pitches of exactly 90 and 270, and a quaternion of
    // length other than one.
    std::vector<Quat> rotations = {
        Quat(1, 0, 0, 0),          eulerToQuat({0, 200, 0}),   eulerToQuat({89.9999f, 30, 0}),
        eulerToQuat({90, 10, 40}), eulerToQuat({270, 100, 5}), Quat(-0.3f, 0.1f, -0.9f, 0.2f) * 3.0f,
    };
    // These are not normalised, so both paths must also agree on arbitrary lengths.
    for (int i = 0; i < 2000; ++i)
        rotations.push_back(Quat(random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f),
                                 random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)));
    for (const Quat& q : rotations) {
        SCOPED_TRACE(testing::Message() << q.w << "," << q.x << "," << q.y << "," << q.z);
        const float yaw = quatToEuler(q).y;
        ASSERT_EQ(bits(yawOf(q)), bits(yaw));
        const Quat full = eulerToQuat({0, yaw, 0});
        const Quat shortcut = yawRotation(yaw);
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(bits(shortcut[k]), bits(full[k])) << "component " << k;
    }
    for (const float yaw : {0.0f, -0.0f, 180.0f, -90.0f, 720.5f, 359.99f}) {
        const Quat full = eulerToQuat({0, yaw, 0});
        const Quat shortcut = yawRotation(yaw);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(bits(shortcut[k]), bits(full[k])) << "yaw " << yaw << " component " << k;
    }
}

// Below one turn the angle is taken as it is, without fmod: the bits must be those fmod gives.
TEST(MathEuler, NormalisedDegreesKeepTheBitsOfTheRemainder) {
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    // fmod keeps the sign of its input, hence the added turn for negatives. For -1e-30 that sum
    // rounds to exactly 360, which the next step brings back to 0. The last step turns -0 into 0.
    const auto reference = [](float degrees) {
        float d = std::fmod(degrees, 360.0f);
        if (d < 0.0f) d += 360.0f;
        if (d >= 360.0f) d -= 360.0f;
        return d == 0.0f ? 0.0f : d;
    };
    const float below = std::nextafter(360.0f, 0.0f);
    for (const float degrees : {0.0f, -0.0f, 1e-30f, -1e-30f, 180.0f, -180.0f, below, -below, 360.0f, -360.0f,
                                std::nextafter(360.0f, 1e9f), 725.5f, -1e30f, INFINITY, -INFINITY, NAN}) {
        const float d = normalizeDegrees(degrees);
        // An infinite input gives NaN, whose bits are not fixed, so two NaNs count as a match.
        EXPECT_TRUE(bits(d) == bits(reference(degrees)) || (std::isnan(d) && std::isnan(reference(degrees))))
            << degrees;
        EXPECT_TRUE(std::isnan(d) || (d >= 0.0f && d < 360.0f && !std::signbit(d))) << degrees;
    }
}

TEST(MathEuler, ComposesRollThenPitchThenYaw) {
    // Yaw 90 turns forward to +x; pitch 90 then turns forward down (−y); roll leaves forward alone.
    expectMathNear(forwardOf(eulerToQuat({0, 90, 0})), {1, 0, 0});
    expectMathNear(forwardOf(eulerToQuat({90, 0, 0})), {0, -1, 0});
    expectMathNear(forwardOf(eulerToQuat({0, 0, 90})), {0, 0, 1});
    expectMathNear(rightOf(eulerToQuat({0, 0, 90})), {0, 1, 0});
    // Z first, then X, then Y: the yaw acts last, in world space.
    const Quat zxy = eulerToQuat({0, 90, 0}) * eulerToQuat({90, 0, 0}) * eulerToQuat({0, 0, 30});
    const Quat q = eulerToQuat({90, 90, 30});
    expectMathNear(forwardOf(q), forwardOf(zxy));
    expectMathNear(upOf(q), upOf(zxy));
}

TEST(MathLookAt, TurnsForwardTowardThePointWithWorldUp) {
    // Lengths vary, so the direction alone must decide. None points straight up or down, where
    // world up could not settle the roll.
    const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, -1, 1}, {-3, 2, 0.5f}};
    for (const Vec3& d : dirs) {
        const Quat q = lookRotation(d);
        expectMathNear(forwardOf(q), glm::normalize(d));
        EXPECT_NEAR(rightOf(q).y, 0.0f, 1e-5f) << "no roll: right stays horizontal";
        EXPECT_GT(upOf(q).y, 0.0f);
    }
    expectMathNear(quatToEuler(lookRotation({1, 0, 0})), {0, 90, 0});
}

TEST(MathAngleAxis, RotatesAboutTheAxis) {
    expectMathNear(angleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    // An axis of length 2 must turn by the same angle as a unit axis.
    expectMathNear(angleAxis(-90, {0, 2, 0}) * Vec3(0, 0, 1), {-1, 0, 0});
}

TEST(RandomRange, HalfOpenIntegersAndEqualBounds) {
    Random r(7);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is excluded, so the values run from -3 to 2. With 2000 draws over six
        // values, both ends should turn up.
        const int v = r.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        sawLow = sawLow || v == -3;
        sawHigh = sawHigh || v == 2;
        ASSERT_EQ(r.range(5, 5), 5);
        // Reversed bounds act as if they were in order, giving 1, 2 or 3.
        const int swapped = r.range(4, 1);
        ASSERT_GE(swapped, 1);
        ASSERT_LT(swapped, 4);
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

TEST(RandomRange, SameSeedSameSequenceAndSphereInside) {
    Random a(42);
    Random b(42);
    // Both generators advance together, so each draw must match, not just the first.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
    for (int i = 0; i < 500; ++i)
        ASSERT_LE(glm::length(a.insideUnitSphere()), 1.0f);
}

} // namespace
