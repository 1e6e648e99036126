#pragma once
#include <vector>

#include "engine/scene/Script.h"

// Helpers of the spawners.

// The edge coordinate truncated toward zero, then moved inward by the whole-number `margin`.
int edgeBound(float edgeCoordinate, int margin);
// Spawns `objectTemplate` at (x, 0, z) with no rotation.
Ref<SceneObject> spawnOnField(Scene& scene, const TemplateRef& objectTemplate, int x, int z);
// Draws a spin in [100, 200) and adds it about y to the object's body.
void addRandomSpin(Random& random, const SceneObject& target);

// Lays the level's asteroid field once, at scene start: spinning asteroids of random size classes.
class enemyCrator : public Script {
    SCRIPT_CLASS(enemyCrator)

public:
    int enemyMinSize = 0;
    int enemyMaxSize = 0;
    int numberOfAsteroids = 0;
    TemplateRef asteroid;
    Ref<SceneObject> worldEdgeUp;
    Ref<SceneObject> worldEdgeDwn;
    Ref<SceneObject> worldEdgeLeft;
    Ref<SceneObject> worldEdgeRight;

    static void describe(FieldTable<enemyCrator>& t) {
        t.field("enemyMinSize", &enemyCrator::enemyMinSize)
            .field("enemyMaxSize", &enemyCrator::enemyMaxSize)
            .field("numberOfAsteroids", &enemyCrator::numberOfAsteroids)
            .field("asteroid", &enemyCrator::asteroid)
            .field("worldEdgeUp", &enemyCrator::worldEdgeUp)
            .field("worldEdgeDwn", &enemyCrator::worldEdgeDwn)
            .field("worldEdgeLeft", &enemyCrator::worldEdgeLeft)
            .field("worldEdgeRight", &enemyCrator::worldEdgeRight)
            .readOnly("asteroids", &enemyCrator::asteroids);
    }

    void sceneStart() override;

private:
    void placeAsteroids(int xMin, int xMax, int zMin, int zMax);
    void sizeAsteroids();

    std::vector<Ref<SceneObject>> asteroids;
};
