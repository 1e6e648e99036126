#include "Asteroid2.h"

#include "Tags.h"
#include "engine/audio/Audio.h"

REGISTER_SCRIPT(Asteroid2);

void Asteroid2::sceneStart() {
    findBurster();
}

// A target spawned during a frame starts in the next one, and a beam may reach it before: its kill
// then finds the level's gold burster itself.
void Asteroid2::findBurster() {
    crateGoldv2 = requireWithTag(scene(), Tags::kScripts).getScriptRef<goldCreatorV2>();
}

// Lies flat on the playfield, at height 0, then brakes.
void Asteroid2::frameStep() {
    SceneObject& self = object();
    const Vec3 position = self.position();
    self.setPositionAndRotation(Vec3(position.x, 0.0f, position.z), lockedYaw(self));
    capSpeed(self, maxVelocity);
}

// The gold comes last: without a burster the asteroid still explodes and goes.
void Asteroid2::Explode() {
    const Vec3 position = object().position();
    spawnScaledExplosion(scene(), asteroidExplosion, object());
    audio().playOneShot(explSound, mainCameraPosition());
    destroy(object());
    if (!crateGoldv2) findBurster();
    crateGoldv2->crateGolds(position);
}
