#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Script.h"

// A large enemy that always chases the ship and fires enemy beams at it while it is within 80 units.
// It counts the player's beam hits itself and dies on the 60th, leaving a big explosion and no gold.
class BigEnemy : public Script {
    SCRIPT_CLASS(BigEnemy)

private:
    Ref<SceneObject> target;
    float fireSpeed = 2.0f;
    float coolerTime = 0.0f;
    float fallowSpeed = 5.0f;
    // Distance to the ship at the end of the previous frame step.
    float distance = 100.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    int timeToDie = 60;

public:
    TemplateRef beamPrefab;
    Ref<SceneObject> beamPos;
    TemplateRef bigExplosion;
    // Set at scene start to the selected ship's tag, whatever the data held.
    std::string targetShipName;

private:
    // Compared with the squared speed.
    float maxVelocity = 300.0f;

public:
    const AudioClip* tinyExpSound = nullptr;

    static void describe(FieldTable<BigEnemy>& t);

    void sceneStart() override;
    void frameStep() override;
    void triggerEntered(SceneObject& other) override;

private:
    void Fire();
};
