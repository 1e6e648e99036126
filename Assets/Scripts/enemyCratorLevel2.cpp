/*
 * Spawns the starting field inside bounds taken from the world edges and, on request, a ring of
 * four mini enemies around a point. The bounds must be set before CrateEnemy draws positions from
 * them. The ring ignores them, so one near an edge can reach past it.
 */
#include "enemyCratorLevel2.h"

#include <numbers>

#include "enemyCrator.h"
#include "engine/core/Random.h"
#include "engine/scene/Scene.h"
#include "goldCreatorV2.h"

REGISTER_SCRIPT(enemyCratorLevel2);

namespace {
// Added to the 10 units already taken off by setSpawnBounds, which makes the same inset of 14 that
// enemyCrator uses.
constexpr int kLevel2FieldMargin = 4;
constexpr float kDriftForce = 1000.0f;
constexpr float kReleasePush = 400.0f;
} // namespace

void enemyCratorLevel2::sceneStart() {
    setSpawnBounds(worldEdgeUp, worldEdgeDwn, worldEdgeRight, worldEdgeLeft, zUp, zDwn, xRight, xLeft);
    CrateEnemy();
}

void enemyCratorLevel2::CrateEnemy() {
    for (int i = 0; i < numberOfAsteroids; ++i) {
        const int x = random().range(xLeft + kLevel2FieldMargin, xRight - kLevel2FieldMargin);
        const int z = random().range(zDwn + kLevel2FieldMargin, zUp - kLevel2FieldMargin);
        const Ref<SceneObject> copy = spawnOnField(scene(), asteroid, x, z);
        copy->body().addForce(kDriftForce * random().insideUnitSphere(), ForceMode::Acceleration);
        addRandomSpin(random(), *copy);
    }
}

void enemyCratorLevel2::CrateMiniEnemy(const Vec3& astPos) {
    for (int i = 1; i <= 4; ++i) {
        // Quarter turns: i = 1 lies at z + 0.8, i = 2 at x - 0.8, and i = 4 completes the circle
        // at x + 0.8.
        const double angle = i * std::numbers::pi / 2.0;
        const int yaw = random().range(0, 360);
        const Ref<SceneObject> copy = spawn(miniEnemyTemplate(), ringPosition(astPos, angle),
                                            eulerToQuat(Vec3(0.0f, static_cast<float>(yaw), 0.0f)));
        copy->body().addForce(kReleasePush * copy->right(), ForceMode::Acceleration);
    }
}

const TemplateRef& enemyCratorLevel2::miniEnemyTemplate() const {
    return scene().sceneName() == "level4" ? miniEnemy2 : miniEnemy;
}
