#pragma once
// The view of a camera: its pose, its perspective and the screen it fills.
// Camera space is left-handed like the world: the camera looks along its local +z with +y up.
#include "engine/core/Math.h"
#include "engine/scene/Components.h"

class Scene;
class SceneObject;

// A half line: `direction` has unit length.
struct Ray {
    Vec3 origin;
    Vec3 direction;
};

class CameraProjection {
public:
    // A screen size below one pixel either way counts as one pixel.
    CameraProjection(const Vec3& position, const Quat& rotation, const Camera& settings, Vec2 screenSize);
    // From the world pose and camera of `cameraObject`; throws MissingReference when it has no camera.
    CameraProjection(const SceneObject& cameraObject, Vec2 screenSize);
    // The scene's main camera on the scene's screen; throws MissingReference when there is none.
    static CameraProjection ofMainCamera(const Scene& scene);

    float aspect() const { return screenSize_.x / screenSize_.y; }
    // The camera's field of view is vertical on a landscape or square screen; on a portrait screen it is
    // kept as the horizontal one, so the play around the ship stays as wide as on a square screen.
    float verticalFieldOfView() const;
    // Perspective with a vertical field of view; camera-space z in [near, far] maps to clip z in [-1, 1].
    Mat4 projectionMatrix() const;
    // World to camera space (the camera's world scale is ignored).
    Mat4 viewMatrix() const;
    // Viewport x, y run from 0 at the bottom left to 1 at the top right; z is the distance in front
    // of the camera along its forward axis.
    Vec3 viewportToWorld(const Vec3& viewport) const;
    // The inverse of viewportToWorld: viewport x, y of a world point and its depth along the camera's
    // forward axis (negative behind the camera).
    Vec3 worldToViewport(const Vec3& world) const;
    // Screen pixels that one world unit spans, upright, at a depth in front of the camera.
    float pixelsPerUnitAt(float depth) const;
    // The ray from the near plane through a pixel (origin at the bottom left of the screen).
    Ray screenPointToRay(Vec2 pixel) const;

private:
    // The camera-space point at viewport (x, y) and depth z.
    Vec3 viewportToCamera(const Vec3& viewport) const;

    Vec3 position_;
    Quat rotation_;
    Camera settings_;
    Vec2 screenSize_;
};
