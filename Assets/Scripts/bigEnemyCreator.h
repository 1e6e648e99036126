/*
 * Counts a timer down in the frame step and, when it runs out, spawns the template at random
 * whole-number coordinates within bounds that sceneStart takes from the four edge objects.
 */
#pragma once
#include "engine/scene/Script.h"

// Sends a big enemy to a random spot of the playfield every 15 seconds, the first after 16.
class bigEnemyCreator : public Script {
    SCRIPT_CLASS(bigEnemyCreator)

public:
    TemplateRef bigEnemy;
    Ref<SceneObject> worldEdgeUp;
    Ref<SceneObject> worldEdgeDwn;
    Ref<SceneObject> worldEdgeLeft;
    Ref<SceneObject> worldEdgeRight;

    static void describe(FieldTable<bigEnemyCreator>& t) {
        t.field("bigEnemy", &bigEnemyCreator::bigEnemy)
            .field("worldEdgeUp", &bigEnemyCreator::worldEdgeUp)
            .field("worldEdgeDwn", &bigEnemyCreator::worldEdgeDwn)
            .field("worldEdgeLeft", &bigEnemyCreator::worldEdgeLeft)
            .field("worldEdgeRight", &bigEnemyCreator::worldEdgeRight)
            .readOnly("zUp", &bigEnemyCreator::zUp)
            .readOnly("zDwn", &bigEnemyCreator::zDwn)
            .readOnly("xRight", &bigEnemyCreator::xRight)
            .readOnly("xLeft", &bigEnemyCreator::xLeft)
            .readOnly("timeToCrate", &bigEnemyCreator::timeToCrate);
    }

    // Has to run before the first spawn, because the bounds are all zero until then.
    void sceneStart() override;
    void frameStep() override;

private:
    void CrateEnemy();

    int zUp = 0;
    int zDwn = 0;
    int xRight = 0;
    int xLeft = 0;
    // A spawn comes once this is zero or less, and the timer is then set to 15.
    float timeToCrate = 16.0f;
};
