#pragma once
// Vectors and rotations. Left-handed, y up, +z forward, +x right.
// Euler angles are degrees, composed Z, then X, then Y (roll, pitch, yaw).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat; // stored (w, x, y, z) by GLM; read as (x, y, z, w) in dumps
using Mat4 = glm::mat4;

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

// Z-X-Y composition from half angles, with no sign normalisation:
// a yaw psi in [0, 360) gives (0, sin psi/2, 0, cos psi/2).
Quat eulerToQuat(const Vec3& degrees);
// Euler angles of a rotation, each normalised to [0, 360).
Vec3 quatToEuler(const Quat& q);
// The yaw of quatToEuler(q) alone, and the rotation eulerToQuat gives for a yaw alone, bit for bit,
// without the work for the other two angles.
float yawOf(const Quat& q);
Quat yawRotation(float degrees);
// Rotation of `degrees` about `axis` (need not be unit length, must not be zero).
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation that turns +z toward `forward` with `up` as up; identity for a zero forward.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Normalise an angle in degrees to [0, 360).
float normalizeDegrees(float degrees);

inline Vec3 forwardOf(const Quat& q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 rightOf(const Quat& q) {
    return q * Vec3(1, 0, 0);
}
inline Vec3 upOf(const Quat& q) {
    return q * Vec3(0, 1, 0);
}
