/*
 * Fills a level with asteroids at scene start and supplies the bounds, spawn and spin helpers that
 * other spawners use. sceneStart turns the four edge objects into a field, places one asteroid per
 * slot and then walks the same slots to size them. Sizing dereferences each slot, so placement has
 * to come first.
 */
#include "enemyCrator.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(enemyCrator);

namespace {
constexpr int kFieldMargin = 14;
constexpr int kBoundMargin = 10;
} // namespace

// The sign of the margin picks the direction: an edge at 50.7 with margin -14 gives 36, and one at
// -50.7 with margin 14 gives -36.
int edgeBound(float edgeCoordinate, int margin) {
    return static_cast<int>(edgeCoordinate) + margin;
}

void setSpawnBounds(const Ref<SceneObject>& up, const Ref<SceneObject>& dwn, const Ref<SceneObject>& right,
                    const Ref<SceneObject>& left, int& zUp, int& zDwn, int& xRight, int& xLeft) {
    zUp = edgeBound(up->position().z, -kBoundMargin);
    zDwn = edgeBound(dwn->position().z, kBoundMargin);
    xRight = edgeBound(right->position().x, -kBoundMargin);
    xLeft = edgeBound(left->position().x, kBoundMargin);
}

Ref<SceneObject> spawnOnField(Scene& scene, const TemplateRef& objectTemplate, int x, int z) {
    const Vec3 position(static_cast<float>(x), 0.0f, static_cast<float>(z));
    return scene.spawn(objectTemplate, position, Quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void addRandomSpin(Random& random, const SceneObject& target) {
    const int spin = random.range(100, 200);
    target.body().addTorque(Vec3(0.0f, static_cast<float>(spin), 0.0f), ForceMode::Acceleration);
}

// Every position and spin is drawn before any size class.
void enemyCrator::sceneStart() {
    // A negative count becomes zero first, since converted directly to size_t it would ask for an
    // enormous list.
    asteroids.assign(static_cast<size_t>(std::max(numberOfAsteroids, 0)), Ref<SceneObject>());
    const int xMin = edgeBound(worldEdgeLeft->position().x, kFieldMargin);
    const int xMax = edgeBound(worldEdgeRight->position().x, -kFieldMargin);
    const int zMin = edgeBound(worldEdgeDwn->position().z, kFieldMargin);
    const int zMax = edgeBound(worldEdgeUp->position().z, -kFieldMargin);
    placeAsteroids(xMin, xMax, zMin, zMax);
    sizeAsteroids();
}

void enemyCrator::placeAsteroids(int xMin, int xMax, int zMin, int zMax) {
    for (Ref<SceneObject>& slot : asteroids) {
        const int x = random().range(xMin, xMax);
        const int z = random().range(zMin, zMax);
        slot = spawnOnField(scene(), asteroid, x, z);
        addRandomSpin(random(), *slot);
    }
}

// Size class c scales an asteroid by c / 2; its first child is scaled back to keep its world size.
// Classes below 1 count as 1, so no asteroid collapses to nothing.
void enemyCrator::sizeAsteroids() {
    for (const Ref<SceneObject>& slot : asteroids) {
        const int sizeClass = std::max(random().range(enemyMinSize, enemyMaxSize), 1);
        const float factor = static_cast<float>(sizeClass) * 0.5f;
        slot->setLocalScale(slot->localScale() * factor);
        const auto& children = slot->children();
        // Sizing stops at the first asteroid without a child; those before it are already sized,
        // and this one has been scaled itself.
        if (children.empty()) throw MissingReference("asteroid \"" + slot->name() + "\" has no child");
        SceneObject& child = *children.front();
        // For class 3 the parent grows by 1.5 and the child's local scale is divided by 1.5, so
        // the two cancel out.
        child.setLocalScale(child.localScale() / factor);
    }
}
