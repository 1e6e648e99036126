/*
 * Declares a spawner that takes its templates and edge objects as editable fields and shows the
 * bounds it computes from them as read-only. The field is laid by private start-up work, while the
 * mini enemy ring is open to other scripts, which pass the position.
 */
#pragma once
#include "engine/scene/Script.h"

// Lays a drifting field at scene start and releases four mini enemies where a drone dies.
class enemyCratorLevel2 : public Script {
    SCRIPT_CLASS(enemyCratorLevel2)

public:
    // Zero or a negative number lays no field.
    int numberOfAsteroids = 0;
    TemplateRef asteroid;
    TemplateRef miniEnemy;
    // Takes the place of miniEnemy in the scene named "level4".
    TemplateRef miniEnemy2;
    Ref<SceneObject> worldEdgeUp;
    Ref<SceneObject> worldEdgeDwn;
    Ref<SceneObject> worldEdgeLeft;
    Ref<SceneObject> worldEdgeRight;

    static void describe(FieldTable<enemyCratorLevel2>& t) {
        t.field("numberOfAsteroids", &enemyCratorLevel2::numberOfAsteroids)
            .field("asteroid", &enemyCratorLevel2::asteroid)
            .field("miniEnemy", &enemyCratorLevel2::miniEnemy)
            .field("miniEnemy2", &enemyCratorLevel2::miniEnemy2)
            .field("worldEdgeUp", &enemyCratorLevel2::worldEdgeUp)
            .field("worldEdgeDwn", &enemyCratorLevel2::worldEdgeDwn)
            .field("worldEdgeLeft", &enemyCratorLevel2::worldEdgeLeft)
            .field("worldEdgeRight", &enemyCratorLevel2::worldEdgeRight)
            .readOnly("zUp", &enemyCratorLevel2::zUp)
            .readOnly("zDwn", &enemyCratorLevel2::zDwn)
            .readOnly("xRight", &enemyCratorLevel2::xRight)
            .readOnly("xLeft", &enemyCratorLevel2::xLeft);
    }

    void sceneStart() override;
    // Four mini enemies around `astPos`, pushed sideways from random facings.
    void CrateMiniEnemy(const Vec3& astPos);

private:
    void CrateEnemy();
    const TemplateRef& miniEnemyTemplate() const;

    // Whole-number bounds, 10 units inside the edges: an edge at z = 50.7 gives zUp = 40. They
    // stay zero until sceneStart fills them.
    int zUp = 0;
    int zDwn = 0;
    int xRight = 0;
    int xLeft = 0;
};
