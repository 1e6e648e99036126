#include "scaleObject.h"

#include <cmath>

#include "engine/scene/CameraProjection.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(scaleObject);

namespace {

// The view's half width and half height at unit depth.
Vec2 viewExtent(const CameraProjection& view) {
    const float halfHeight = std::tan(0.5f * view.verticalFieldOfView() * kDegToRad);
    return Vec2(halfHeight * view.aspect(), halfHeight);
}

} // namespace

void scaleObject::sceneStart() {
    distance -= 0.5f * goDepth;
    const CameraProjection view = CameraProjection::ofMainCamera(scene());
    v3ViewPort = Vec3(0.0f, 0.0f, distance);
    v3BottomLeft = view.viewportToWorld(v3ViewPort);
    v3ViewPort = Vec3(1.0f, 1.0f, distance);
    v3TopRight = view.viewportToWorld(v3ViewPort);
    object().setLocalScale(Vec3(v3BottomLeft.x - v3TopRight.x, v3BottomLeft.y - v3TopRight.y, distance));
    fittedExtent = viewExtent(view);
}

// The scale the scene start made, stretched as the view's width and height changed: the camera may have
// turned since, and the corners' world positions would then give other spans.
void scaleObject::fitToNewScreen() {
    if (fittedExtent.x <= 0.0f) return;
    const Vec2 extent = viewExtent(CameraProjection::ofMainCamera(scene()));
    Vec3 scale = object().localScale();
    scale.x *= extent.x / fittedExtent.x;
    scale.y *= extent.y / fittedExtent.y;
    object().setLocalScale(scale);
    fittedExtent = extent;
}
