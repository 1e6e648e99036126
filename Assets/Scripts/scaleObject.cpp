#include "scaleObject.h"

#include "engine/render/CameraProjection.h"
#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(scaleObject);

void scaleObject::sceneStart() {
    distance -= 0.5f * goDepth;
    const CameraProjection view = CameraProjection::ofMainCamera(scene());
    v3ViewPort = Vec3(0.0f, 0.0f, distance);
    v3BottomLeft = view.viewportToWorld(v3ViewPort);
    v3ViewPort = Vec3(1.0f, 1.0f, distance);
    v3TopRight = view.viewportToWorld(v3ViewPort);
    object().setLocalScale(Vec3(v3BottomLeft.x - v3TopRight.x, v3BottomLeft.y - v3TopRight.y, distance));
}
