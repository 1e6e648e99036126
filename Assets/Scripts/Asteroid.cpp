#include "Asteroid.h"

#include "Tags.h"
#include "engine/audio/Audio.h"

REGISTER_SCRIPT(Asteroid);

void Asteroid::sceneStart() {
    findBurster();
}

// A target spawned during a frame starts in the next one, and a beam may reach it before: its kill
// then finds the level's gold burster itself.
void Asteroid::findBurster() {
    crateGoldv2 = requireWithTag(scene(), Tags::kScripts).getScriptRef<goldCreatorV2>();
}

namespace {
// Turned about its own y axis by its y component as a quaternion, in degrees.
Quat spun(const Quat& rotation) {
    return rotation * glm::angleAxis(rotation.y * kDegToRad, Vec3(0.0f, 1.0f, 0.0f));
}
} // namespace

// Lies flat, brakes, then spins. An object without a parent reads back the very rotation it was given,
// so with a body (whose braking leaves the pose alone) the lock and the spin write the pose once.
void Asteroid::frameStep() {
    SceneObject& self = object();
    if (self.parent() == nullptr && self.hasBody()) {
        const Quat locked = lockedYaw(self);
        capSpeed(self, maxVelocity);
        self.setRotation(spun(locked));
        return;
    }
    self.setRotation(lockedYaw(self));
    capSpeed(self, maxVelocity);
    self.setRotation(spun(self.rotation()));
}

void Asteroid::Explode() {
    const Vec3 position = object().position();
    if (!crateGoldv2) findBurster();
    crateGoldv2->crateGolds(position);
    spawn(asteroidExplosion, position, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    audio().playOneShot(explSound, mainCameraPosition());
    destroy(object());
}
