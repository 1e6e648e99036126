#include "Enemy1.h"

#include "Tags.h"
#include "engine/audio/Audio.h"

REGISTER_SCRIPT(Enemy1);

void Enemy1::sceneStart() {
    findBurster();
}

// A target spawned during a frame starts in the next one, and a beam may reach it before: its kill
// then finds the level's mini-enemy burster itself.
void Enemy1::findBurster() {
    crateEnemyV2 = requireWithTag(scene(), Tags::kScripts).getScriptRef<enemyCratorLevel2>();
}

void Enemy1::frameStep() {
    capSpeed(object(), maxVelocity);
}

// Destruction waits for the end of the frame, so the drone's pose is still readable after it.
void Enemy1::Explode() {
    const Vec3 position = object().position();
    destroy(object());
    spawnScaledExplosion(scene(), asteroidExplosion, object());
    audio().playOneShot(explSound, mainCameraPosition());
    if (!crateEnemyV2) findBurster();
    crateEnemyV2->CrateMiniEnemy(position);
}
