#include "bigEnemyCreator.h"

#include "enemyCrator.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(bigEnemyCreator);

namespace {
constexpr float kInterval = 15.0f;
} // namespace

void bigEnemyCreator::sceneStart() {
    setSpawnBounds(worldEdgeUp, worldEdgeDwn, worldEdgeRight, worldEdgeLeft, zUp, zDwn, xRight, xLeft);
}

// The overshoot below zero is dropped: the next one comes a full interval later.
void bigEnemyCreator::frameStep() {
    timeToCrate -= deltaTime();
    if (timeToCrate > 0.0f) return;
    CrateEnemy();
    timeToCrate = kInterval;
}

void bigEnemyCreator::CrateEnemy() {
    const int x = random().range(xLeft, xRight);
    const int z = random().range(zDwn, zUp);
    spawnOnField(scene(), bigEnemy, x, z);
}
