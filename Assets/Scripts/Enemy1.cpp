#include "Enemy1.h"

#include "engine/audio/Audio.h"

REGISTER_SCRIPT(Enemy1);

void Enemy1::sceneStart() {
    crateEnemyV2 = requireWithTag(scene(), "scripts").getScriptRef<enemyCratorLevel2>();
}

void Enemy1::frameStep() {
    capSpeed(object(), maxVelocity);
}

void Enemy1::Hit() {
    if (countHit(object(), asteroidHitTimes)) Explode();
}

// Destruction waits for the end of the frame, so the drone's pose is still readable after it.
void Enemy1::Explode() {
    const Vec3 position = object().position();
    destroy(object());
    spawnScaledExplosion(scene(), asteroidExplosion, object());
    audio().playOneShot(explSound, mainCameraPosition());
    crateEnemyV2->CrateMiniEnemy(position);
}
