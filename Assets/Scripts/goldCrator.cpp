/*
 * Finds the selected ship and takes the field bounds once at scene start, so that each crateGolds
 * call can extend the ship's current back-to-front line into a row of gold.
 */
#include "goldCrator.h"

#include <string>

#include "Tags.h"
#include "Target.h"
#include "enemyCrator.h"
#include "engine/prefs/PrefStore.h"

REGISTER_SCRIPT(goldCrator);

void goldCrator::sceneStart() {
    findShip();
    setSpawnBounds(worldEdgeUp, worldEdgeDwn, worldEdgeRight, worldEdgeLeft, zUp, zDwn, xRight, xLeft);
}

// The ship carries the tag "ship" and the selected ship's number; the last child tagged
// "beamPosition" is its front.
void goldCrator::findShip() {
    const std::string shipTag = Tags::selectedShip(prefs());
    ship = requireWithTag(scene(), shipTag).ref();
    for (SceneObject* const child : ship->children())
        if (child->compareTag(Tags::kBeamPosition)) frontOfShip = child->ref();
}

void goldCrator::crateGolds() {
    const Vec3 back = ship->position();
    const Vec3 front = frontOfShip->position();
    const Quat rotation = eulerToQuat(Vec3(90.0f, 0.0f, 0.0f));
    // The step equals the distance from the ship's position to its front: with x at 0 and 2, the
    // pieces lie at 2, 4 and 6.
    for (int i = 0; i < numberOfGolds; ++i) {
        const float x = front.x + static_cast<float>(i) * (front.x - back.x);
        const float z = front.z + static_cast<float>(i) * (front.z - back.z);
        if (insideBounds(x, z)) spawn(gold, Vec3(x, front.y, z), rotation);
    }
}

bool goldCrator::insideBounds(float x, float z) const {
    // Strict comparisons drop a piece lying exactly on a bound.
    return static_cast<float>(xLeft) < x && x < static_cast<float>(xRight) && static_cast<float>(zDwn) < z &&
           z < static_cast<float>(zUp);
}
