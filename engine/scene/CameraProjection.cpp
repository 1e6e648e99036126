/*
 * Turns a camera's pose, settings and screen size into matrices and into conversions between
 * pixels, viewport points and world points. The values are copied at construction, so a projection
 * is a snapshot: a camera that moves or a screen that is resized needs a new one. The projection
 * matrix and the point conversions all go through verticalFieldOfView and aspect, which keeps them
 * in agreement.
 */
#include "engine/scene/CameraProjection.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MissingReference.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

const Camera& cameraOf(const SceneObject& object) {
    if (!object.camera) throw MissingReference("\"" + object.name() + "\" has no camera");
    return *object.camera;
}

const SceneObject& requireMainCamera(const Scene& scene) {
    const SceneObject* const camera = scene.mainCamera();
    if (camera == nullptr) throw MissingReference("there is no main camera");
    return *camera;
}

} // namespace

CameraProjection::CameraProjection(const Vec3& position, const Quat& rotation, const Camera& settings,
                                   Vec2 screenSize)
    : position_(position), rotation_(glm::normalize(rotation)), settings_(settings),
      screenSize_(glm::max(screenSize, Vec2(1.0f))) {}

CameraProjection::CameraProjection(const SceneObject& cameraObject, Vec2 screenSize)
    : CameraProjection(cameraObject.position(), cameraObject.rotation(), cameraOf(cameraObject), screenSize) {
}

CameraProjection CameraProjection::ofMainCamera(const Scene& scene) {
    return CameraProjection(requireMainCamera(scene), scene.screenSize());
}

float CameraProjection::verticalFieldOfView() const {
    const float a = aspect();
    if (a >= 1.0f) return settings_.fieldOfView;
    // With 60 degrees and an aspect of 0.5, the half width at unit depth is tan(30°) = 0.577;
    // divided by the aspect it gives a half height of 1.155, so about 98 degrees vertically.
    const float halfWidth = std::tan(0.5f * settings_.fieldOfView * kDegToRad);
    return 2.0f * std::atan(halfWidth / a) / kDegToRad;
}

Mat4 CameraProjection::projectionMatrix() const {
    return glm::perspectiveLH_NO(verticalFieldOfView() * kDegToRad, aspect(), settings_.nearPlane,
                                 settings_.farPlane);
}

Mat4 CameraProjection::viewMatrix() const {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position_) * glm::mat4_cast(rotation_);
    return glm::inverse(cameraToWorld);
}

Vec3 CameraProjection::viewportToCamera(const Vec3& viewport) const {
    const float halfHeight = viewport.z * std::tan(0.5f * verticalFieldOfView() * kDegToRad);
    const float halfWidth = halfHeight * aspect();
    return Vec3((2.0f * viewport.x - 1.0f) * halfWidth, (2.0f * viewport.y - 1.0f) * halfHeight, viewport.z);
}

Vec3 CameraProjection::viewportToWorld(const Vec3& viewport) const {
    return position_ + rotation_ * viewportToCamera(viewport);
}

Ray CameraProjection::screenPointToRay(Vec2 pixel) const {
    const Vec3 atUnitDepth = viewportToCamera(Vec3(pixel / screenSize_, 1.0f));
    // Scaling by the near distance puts the origin on the near plane itself; the normalized vector
    // would fall short of it away from the screen's centre.
    return Ray{position_ + rotation_ * (atUnitDepth * settings_.nearPlane),
               rotation_ * glm::normalize(atUnitDepth)};
}

Vec3 CameraProjection::worldToViewport(const Vec3& world) const {
    const Vec3 local = glm::inverse(rotation_) * (world - position_);
    const float halfHeight = local.z * std::tan(0.5f * verticalFieldOfView() * kDegToRad);
    const float halfWidth = halfHeight * aspect();
    // In the camera's own plane both half sizes are zero, so the centre is returned instead of
    // dividing by them.
    if (local.z == 0.0f) return Vec3(0.5f, 0.5f, 0.0f);
    return Vec3(0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z);
}

// Screen height over the visible height at that depth: 720 pixels, 60 degrees and depth 10 give
// about 62. The depth must not be zero.
float CameraProjection::pixelsPerUnitAt(float depth) const {
    return screenSize_.y / (2.0f * depth * std::tan(0.5f * verticalFieldOfView() * kDegToRad));
}
