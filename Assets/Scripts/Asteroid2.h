/*
 * Each frame step flattens the pose and brakes the body, while Hit counts down until the last hit
 * runs Explode, which looks up the gold burster itself if scene start has not yet done so.
 */
#pragma once
#include "Asteroid.h"

// An asteroid pinned to the playfield plane; takes four hits and leaves a gold burst.
class Asteroid2 : public Script {
    SCRIPT_CLASS(Asteroid2)

public:
    const AudioClip* explSound = nullptr;
    TemplateRef asteroidExplosion;

    static void describe(FieldTable<Asteroid2>& t) {
        t.readOnly("crateGoldv2", &Asteroid2::crateGoldv2)
            .field("explSound", &Asteroid2::explSound)
            .field("asteroidExplosion", &Asteroid2::asteroidExplosion)
            .readOnly("asteroidHitTimes", &Asteroid2::asteroidHitTimes)
            .readOnly("maxVelocity", &Asteroid2::maxVelocity);
    }

    void sceneStart() override;
    void frameStep() override;
    void Hit();
    void Explode();

private:
    void findBurster();

    Ref<goldCreatorV2> crateGoldv2;
    int asteroidHitTimes = 4;
    // Compared with the squared speed, so braking starts above about 12.2 units per second.
    float maxVelocity = 150.0f;
};
