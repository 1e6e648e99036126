#include "engine/core/Math.h"

#include <cmath>

Quat eulerToQuat(const Vec3& degrees) {
    const Vec3 half = degrees * (0.5f * kDegToRad);
    const Quat qx(std::cos(half.x), std::sin(half.x), 0.0f, 0.0f);
    const Quat qy(std::cos(half.y), 0.0f, std::sin(half.y), 0.0f);
    const Quat qz(std::cos(half.z), 0.0f, 0.0f, std::sin(half.z));
    return qy * qx * qz;
}

float normalizeDegrees(float degrees) {
    // fmod is exact, and below one turn it gives the angle itself (signed zeros included).
    float d = std::fabs(degrees) < 360.0f ? degrees : std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d == 0.0f ? 0.0f : d; // no negative zero
}

namespace {

// The elements m[row][col] of the rotation matrix of a quaternion, normalised first, that the Euler
// angles are read from; each is worked out only where it is read, its products apart from its sum
// (as contracting compilers would otherwise fuse them differently).
struct RotationTerms {
    Quat q;
    explicit RotationTerms(const Quat& qIn) : q(glm::normalize(qIn)) {}
    float m00() const {
        const float yy = q.y * q.y, zz = q.z * q.z;
        return 1.0f - 2.0f * (yy + zz);
    }
    float m02() const {
        const float xz = q.x * q.z, wy = q.w * q.y;
        return 2.0f * (xz + wy);
    }
    float m10() const {
        const float xy = q.x * q.y, wz = q.w * q.z;
        return 2.0f * (xy + wz);
    }
    float m11() const {
        const float xx = q.x * q.x, zz = q.z * q.z;
        return 1.0f - 2.0f * (xx + zz);
    }
    float m12() const {
        const float yz = q.y * q.z, wx = q.w * q.x;
        return 2.0f * (yz - wx);
    }
    float m20() const {
        const float xz = q.x * q.z, wy = q.w * q.y;
        return 2.0f * (xz - wy);
    }
    float m22() const {
        const float xx = q.x * q.x, yy = q.y * q.y;
        return 1.0f - 2.0f * (xx + yy);
    }
};

// The sine of the pitch, and whether the pitch is so near ±90° that yaw and roll fall together.
float pitchSine(const RotationTerms& m) {
    return glm::clamp(-m.m12(), -1.0f, 1.0f);
}
bool gimbalLocked(float sx) {
    return !(std::fabs(sx) < 0.99999f);
}

float yawRadians(const RotationTerms& m, bool locked) {
    return locked ? std::atan2(-m.m20(), m.m00()) : std::atan2(m.m02(), m.m22());
}

} // namespace

Vec3 quatToEuler(const Quat& q) {
    const RotationTerms m(q);
    const float sx = pitchSine(m);
    const bool locked = gimbalLocked(sx);
    const float x = std::asin(sx);
    const float y = yawRadians(m, locked);
    const float z = locked ? 0.0f : std::atan2(m.m10(), m.m11());
    return Vec3(normalizeDegrees(x * kRadToDeg), normalizeDegrees(y * kRadToDeg),
                normalizeDegrees(z * kRadToDeg));
}

float yawOf(const Quat& q) {
    const RotationTerms m(q);
    return normalizeDegrees(yawRadians(m, gimbalLocked(pitchSine(m))) * kRadToDeg);
}

Quat yawRotation(float degrees) {
    const float half = degrees * (0.5f * kDegToRad);
    // As the product with the two identity turns of eulerToQuat leaves it: +0 for a yaw of -0.
    return Quat(std::cos(half), 0.0f, std::sin(half) + 0.0f, 0.0f);
}

Quat angleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(degrees * kDegToRad, glm::normalize(axis));
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, -1), f); // looking straight up or down
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r; // columns: local x, y, z in world space
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}
