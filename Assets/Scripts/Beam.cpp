/*
 * Turns a projectile's trigger contacts into hits, effects and its own removal. Motion comes from
 * two pushes, the shooter's call to Go and the one at scene start; after that contacts decide its
 * fate. An edge destroys it, while a tagged target goes through strike.
 */
#include "Beam.h"

#include "Damageable.h"
#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(Beam);

namespace {

bool isEdge(const SceneObject& o) {
    const std::string& name = o.name();
    return name == "dwn" || name == "lft" || name == "rgt" || name == "ups";
}

bool isTarget(const SceneObject& o) {
    return o.compareTag(Tags::kAsteroid) || o.compareTag(Tags::kMiniEnemy) || o.compareTag(Tags::kBigEnemy);
}

// Calls Hit() of every damageable script on the target, in their order; false when it has none. A
// hit may add scripts to the target, so the list is walked by index.
bool hitTargets(SceneObject& target) {
    bool found = false;
    // The size is read again on each pass, so a damageable script added by a hit is hit too.
    for (size_t i = 0; i < target.scripts().size(); ++i) {
        if (auto* const damageable = dynamic_cast<Damageable*>(target.scripts()[i].get())) {
            damageable->Hit();
            found = true;
        }
    }
    return found;
}

} // namespace

void Beam::describe(FieldTable<Beam>& t) {
    t.field("beamVelocity", &Beam::beamVelocity)
        .field("tinyExplosion", &Beam::tinyExplosion)
        .field("tinyExpSound", &Beam::tinyExpSound);
}

void Beam::Go(const Vec3& shipVelocity) {
    object().body().addForce(shipVelocity + object().forward(), ForceMode::VelocityChange);
}

void Beam::sceneStart() {
    // The minus sign drives the beam backward: with a 0.02 s step, 100 adds 2 units/s against its
    // forward axis.
    object().body().addForce(-static_cast<float>(beamVelocity) * object().forward(), ForceMode::Acceleration);
}

void Beam::triggerEntered(SceneObject& other) {
    if (isEdge(other)) destroy(object());
    if (isTarget(other)) strike(other);
}

void Beam::strike(SceneObject& target) {
    spawnExplosion();
    // Without a damageable script the beam flies on, having left one explosion and no sound.
    if (!hitTargets(target)) return;
    spawnExplosion();
    audio().playOneShot(tinyExpSound, mainCameraPosition());
    destroy(object());
}

void Beam::spawnExplosion() {
    spawn(tinyExplosion, object().position(), object().rotation());
}
