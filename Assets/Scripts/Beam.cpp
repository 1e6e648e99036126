#include "Beam.h"

#include "Asteroid.h"
#include "Asteroid2.h"
#include "Enemy1.h"
#include "MiniEnemy.h"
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

// Hits the script of class T on the target, looked up by its class name; false when it has none.
template <class T> bool hitScript(SceneObject& target) {
    T* const script = static_cast<T*>(target.findScript(T::kTypeName));
    if (script != nullptr) script->Hit();
    return script != nullptr;
}

// Calls Hit() of every damageable script on the target in a fixed order; false when it has none.
bool hitTargets(SceneObject& target) {
    bool found = hitScript<Asteroid>(target);
    found |= hitScript<Asteroid2>(target);
    found |= hitScript<Enemy1>(target);
    found |= hitScript<MiniEnemy>(target);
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
    object().body().addForce(-static_cast<float>(beamVelocity) * object().forward(), ForceMode::Acceleration);
}

void Beam::triggerEntered(SceneObject& other) {
    if (isEdge(other)) destroy(object());
    if (isTarget(other)) strike(other);
}

void Beam::strike(SceneObject& target) {
    spawnExplosion();
    if (!hitTargets(target)) return;
    spawnExplosion();
    audio().playOneShot(tinyExpSound, mainCameraPosition());
    destroy(object());
}

void Beam::spawnExplosion() {
    spawn(tinyExplosion, object().position(), object().rotation());
}
