#pragma once
#include <string_view>

#include "Damageable.h"
#include "engine/audio/AudioClip.h"
#include "engine/scene/Scene.h"

// Helpers of the target family (asteroids, drones) and of the hunters.

// The first object with `tag`; throws MissingReference when there is none.
SceneObject& requireWithTag(const Scene& scene, std::string_view tag);
// Counts one hit on a target that is still alive; true when it has no hits left.
bool countHit(const SceneObject& target, int& hitsLeft);
// The object's rotation with only its yaw kept, so it lies flat on the playfield.
Quat lockedYaw(const SceneObject& target);
// Brakes the body by 0.9 when its squared speed is above `maxSquaredSpeed`.
void capSpeed(const SceneObject& target, float maxSquaredSpeed);
// Spawns `explosion` at the object with its rotation, scaled by the object's x scale.
void spawnScaledExplosion(Scene& scene, const TemplateRef& explosion, const SceneObject& source);

// What the targets of a level share (asteroids and drones): a number of hits they take, an explosion
// with its sound when the last one lands, and a top speed. Each kind says how it flies and what its
// explosion leaves; a kind's describe() lists its own fields, then inherit<Target>().
class Target : public Damageable {
    SCRIPT_CLASS(Target)

public:
    const AudioClip* explSound = nullptr;
    TemplateRef asteroidExplosion;

    static void describe(FieldTable<Target>& t) {
        t.inherit<Damageable>()
            .field("explSound", &Target::explSound)
            .field("asteroidExplosion", &Target::asteroidExplosion)
            .readOnly("asteroidHitTimes", &Target::asteroidHitTimes)
            .readOnly("maxVelocity", &Target::maxVelocity);
    }

    void Hit() override;
    virtual void Explode() = 0;

protected:
    explicit Target(int hits) : asteroidHitTimes(hits) {}

    int asteroidHitTimes;
    // Compared with the squared speed.
    float maxVelocity = 150.0f;
};
