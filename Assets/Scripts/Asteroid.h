#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Script.h"
#include "goldCreatorV2.h"

// Helpers of the target family (asteroids, drones).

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

// An asteroid that spins on its own, takes two hits and leaves a gold burst.
class Asteroid : public Script {
    SCRIPT_CLASS(Asteroid)

public:
    const AudioClip* explSound = nullptr;
    TemplateRef asteroidExplosion;

    static void describe(FieldTable<Asteroid>& t) {
        t.readOnly("crateGoldv2", &Asteroid::crateGoldv2)
            .field("explSound", &Asteroid::explSound)
            .field("asteroidExplosion", &Asteroid::asteroidExplosion)
            .readOnly("asteroidHitTimes", &Asteroid::asteroidHitTimes)
            .readOnly("maxVelocity", &Asteroid::maxVelocity);
    }

    void sceneStart() override;
    void frameStep() override;
    void Hit();
    void Explode();

private:
    void findBurster();

    Ref<goldCreatorV2> crateGoldv2;
    int asteroidHitTimes = 2;
    float maxVelocity = 150.0f;
};
