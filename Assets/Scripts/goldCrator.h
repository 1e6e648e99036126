#pragma once
#include "engine/scene/Script.h"

// Lays a line of gold pieces ahead of the player's ship, inside the playfield.
class goldCrator : public Script {
    SCRIPT_CLASS(goldCrator)

public:
    int numberOfGolds = 0;
    TemplateRef gold;
    Ref<SceneObject> worldEdgeUp;
    Ref<SceneObject> worldEdgeDwn;
    Ref<SceneObject> worldEdgeLeft;
    Ref<SceneObject> worldEdgeRight;

    static void describe(FieldTable<goldCrator>& t) {
        t.field("numberOfGolds", &goldCrator::numberOfGolds)
            .field("gold", &goldCrator::gold)
            .field("worldEdgeUp", &goldCrator::worldEdgeUp)
            .field("worldEdgeDwn", &goldCrator::worldEdgeDwn)
            .field("worldEdgeLeft", &goldCrator::worldEdgeLeft)
            .field("worldEdgeRight", &goldCrator::worldEdgeRight)
            .readOnly("ship", &goldCrator::ship)
            .readOnly("frontOfShip", &goldCrator::frontOfShip)
            .readOnly("zUp", &goldCrator::zUp)
            .readOnly("zDwn", &goldCrator::zDwn)
            .readOnly("xRight", &goldCrator::xRight)
            .readOnly("xLeft", &goldCrator::xLeft);
    }

    void sceneStart() override;
    // One line of `numberOfGolds` pieces from the ship's front onward; pieces off the field are dropped.
    void crateGolds();

private:
    void findShip();
    bool insideBounds(float x, float z) const;

    Ref<SceneObject> ship;
    Ref<SceneObject> frontOfShip;
    int zUp = 0;
    int zDwn = 0;
    int xRight = 0;
    int xLeft = 0;
};
