/*
 * Applies both pushes as accelerations scaled by the speed fields, so a zero field leaves that
 * motion out.
 */
#include "entranceCameraMover.h"

#include "engine/scene/SceneObject.h"

REGISTER_SCRIPT(entranceCameraMover);

void entranceCameraMover::sceneStart() {
    RigidBody body = object().body();
    body.addForce(object().forward() * forwardSpeed, ForceMode::Acceleration);
    body.addTorque(Vec3(0.0f, 1.0f, 0.0f) * rotateSpeed, ForceMode::Acceleration);
}
