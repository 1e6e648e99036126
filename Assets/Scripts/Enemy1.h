/*
 * Caps the drone's speed in each frame step and sends hits through countHit; once that returns
 * true, the drone is destroyed and its last position goes to the burster.
 */
#pragma once
#include "Asteroid.h"
#include "enemyCratorLevel2.h"

// A drone: takes six hits and bursts into four mini enemies.
class Enemy1 : public Script {
    SCRIPT_CLASS(Enemy1)

public:
    const AudioClip* explSound = nullptr;
    TemplateRef asteroidExplosion;

    static void describe(FieldTable<Enemy1>& t) {
        t.readOnly("crateEnemyV2", &Enemy1::crateEnemyV2)
            .field("explSound", &Enemy1::explSound)
            .field("asteroidExplosion", &Enemy1::asteroidExplosion)
            .readOnly("asteroidHitTimes", &Enemy1::asteroidHitTimes)
            .readOnly("maxVelocity", &Enemy1::maxVelocity);
    }

    void sceneStart() override;
    void frameStep() override;
    void Hit();
    void Explode();

private:
    void findBurster();
    // Looked up at scene start, or by Explode when the kill comes first.
    Ref<enemyCratorLevel2> crateEnemyV2;
    int asteroidHitTimes = 6;
    float maxVelocity = 150.0f;
};
