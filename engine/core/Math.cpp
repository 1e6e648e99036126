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
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d == 0.0f ? 0.0f : d; // no negative zero
}

Vec3 quatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of q, element m[row][col].
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    const float m02 = 2.0f * (xz + wy);
    const float m10 = 2.0f * (xy + wz);
    const float m11 = 1.0f - 2.0f * (xx + zz);
    const float m12 = 2.0f * (yz - wx);
    const float m22 = 1.0f - 2.0f * (xx + yy);
    const float m00 = 1.0f - 2.0f * (yy + zz);
    const float m20 = 2.0f * (xz - wy);

    const float sx = glm::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        y = std::atan2(-m20, m00);
    }
    return Vec3(normalizeDegrees(x * kRadToDeg), normalizeDegrees(y * kRadToDeg),
                normalizeDegrees(z * kRadToDeg));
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
