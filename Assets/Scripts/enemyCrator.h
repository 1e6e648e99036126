#pragma once
#include <vector>

#include "engine/scene/Script.h"

// Helpers of the spawners.

// The edge coordinate truncated toward zero, then moved inward by the whole-number `margin`.
int edgeBound(float edgeCoordinate, int margin);
// Spawn bounds 10 units inside the world edges, set in this order: top, bottom, right, left. A missing
// edge ends it there and leaves the later bounds as they were.
void setSpawnBounds(const Ref<SceneObject>& up, const Ref<SceneObject>& dwn, const Ref<SceneObject>& right,
                    const Ref<SceneObject>& left, int& zUp, int& zDwn, int& xRight, int& xLeft);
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
