#pragma once
#include <string>

#include "Target.h"
#include "goldCreatorV2.h"

// Helpers of the hunters (mini and big enemies).

// One chase step: a push of 10 units/s² along the hunter's present facing, then a turn to face the
// object tagged `shipTag`, which becomes `target`. Returns that object, or nullptr when there is none.
SceneObject* chaseStep(SceneObject& hunter, const std::string& shipTag, Ref<SceneObject>& target);

// A small enemy released by a dying drone: one hit kills it, it keeps its speed inside a band and, in
// the last level only, chases the ship. It leaves an explosion and a gold burst.
class MiniEnemy : public Target {
    SCRIPT_CLASS(MiniEnemy)

public:
    MiniEnemy() : Target(1) { maxVelocity = 1500.0f; }

    float distance = 10.0f;
    float rotationDamping = 0.003f;
    // Set at scene start to the selected ship's tag, whatever the data held.
    std::string targetShipName;

    static void describe(FieldTable<MiniEnemy>& t);

    void sceneStart() override;
    void frameStep() override;
    void Explode() override;

private:
    void findBurster();
    void FallowTheShip();
    void keepSpeedInBand();

    Ref<SceneObject> target;
    float fallowSpeed = 5.0f;
    Ref<goldCreatorV2> crateGoldv2;
    Vec3 velocity{0.0f};
    // Compared with the squared speed, as maxVelocity is.
    float minVelocity = 20.0f;
};
