/*
 * Holds the steps that targets and hunters share; a hit runs through Hit to countHit, which
 * decides whether the derived kind's Explode is called.
 */
#include "Target.h"

#include <string>

#include "engine/core/MissingReference.h"

namespace {
constexpr float kBrake = 0.9f;
} // namespace

SceneObject& requireWithTag(const Scene& scene, std::string_view tag) {
    SceneObject* const found = scene.findWithTag(tag);
    if (found == nullptr) throw MissingReference("no object tagged \"" + std::string(tag) + "\"");
    return *found;
}

bool countHit(const SceneObject& target, int& hitsLeft) {
    // A destroyed target ignores late hits, so its Explode is not called again.
    if (target.isDestroyed()) return false;
    --hitsLeft;
    return hitsLeft <= 0;
}

Quat lockedYaw(const SceneObject& target) {
    return yawRotation(yawOf(target.rotation()));
}

void capSpeed(const SceneObject& target, float maxSquaredSpeed) {
    const RigidBody body = target.body();
    const Vec3 v = body.velocity();
    // Each call takes off a tenth at most: with a limit of 150, a speed of 13 (squared 169) drops
    // to 11.7.
    if (glm::dot(v, v) > maxSquaredSpeed) body.setVelocity(kBrake * v);
}

void spawnScaledExplosion(Scene& scene, const TemplateRef& explosion, const SceneObject& source) {
    const Ref<SceneObject> copy = scene.spawn(explosion, source.position(), source.rotation());
    copy->setLocalScale(copy->localScale() * source.localScale().x);
}

void Target::Hit() {
    if (countHit(object(), asteroidHitTimes)) Explode();
}
