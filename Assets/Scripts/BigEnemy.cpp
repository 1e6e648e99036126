#include "BigEnemy.h"

#include "Beam.h"
#include "MiniEnemy.h"
#include "Tags.h"
#include "Target.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(BigEnemy);

namespace {
// Shots are fired only while the ship is closer than this.
constexpr float kFireRange = 80.0f;
} // namespace

void BigEnemy::describe(FieldTable<BigEnemy>& t) {
    t.readOnly("target", &BigEnemy::target)
        .readOnly("fireSpeed", &BigEnemy::fireSpeed)
        .readOnly("coolerTime", &BigEnemy::coolerTime)
        .readOnly("fallowSpeed", &BigEnemy::fallowSpeed)
        .readOnly("distance", &BigEnemy::distance)
        .readOnly("height", &BigEnemy::height)
        .readOnly("heightDamping", &BigEnemy::heightDamping)
        .readOnly("rotationDamping", &BigEnemy::rotationDamping)
        .readOnly("timeToDie", &BigEnemy::timeToDie)
        .field("beamPrefab", &BigEnemy::beamPrefab)
        .field("beamPos", &BigEnemy::beamPos)
        .field("bigExplosion", &BigEnemy::bigExplosion)
        .field("targetShipName", &BigEnemy::targetShipName)
        .readOnly("maxVelocity", &BigEnemy::maxVelocity)
        .field("tinyExpSound", &BigEnemy::tinyExpSound);
}

void BigEnemy::sceneStart() {
    targetShipName = Tags::selectedShip(prefs());
}

// The range test reads the distance of the previous step, so the first step never fires. Without a
// ship the last distance stands, and so does the firing it allows.
void BigEnemy::frameStep() {
    if (distance < kFireRange) {
        Fire();
        coolerTime -= deltaTime();
    }
    capSpeed(object(), maxVelocity);
    if (const SceneObject* const ship = chaseStep(object(), targetShipName, target))
        distance = glm::length(ship->position() - object().position());
}

void BigEnemy::Fire() {
    if (coolerTime >= 0.0f) return;
    const SceneObject& muzzle = *beamPos;
    const Ref<SceneObject> shot = spawn(beamPrefab, muzzle.position(), muzzle.rotation());
    shot->getScriptRef<Beam>()->Go(object().body().velocity());
    coolerTime = fireSpeed;
}

// Only the player's beams count. Contacts after the last hit, or of a beam already spent on another
// target in the same step, change nothing: one beam is one hit, and there is one explosion.
void BigEnemy::triggerEntered(SceneObject& other) {
    if (!other.compareTag(Tags::kBeam) || other.isDestroyed() || object().isDestroyed()) return;
    --timeToDie;
    destroy(other);
    audio().playOneShot(tinyExpSound, mainCameraPosition());
    if (timeToDie > 0) return;
    destroy(object());
    spawn(bigExplosion, object().position(), object().rotation());
}
