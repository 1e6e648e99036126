#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Script.h"

class Beam;
class guiController;

// The player's ship: turns, thrusts, fires volleys of beams and reacts to what touches it.
// Keys drive it by themselves; touch, tilt and on-screen controls call the same operations.
class Ship : public Script {
    SCRIPT_CLASS(Ship)

public:
    std::string keyTurnLeft;
    std::string keyTurnRight;
    std::string keyThrust;
    std::string keyReverseThrust;
    std::string keyFire;
    float thrustTurnPower = 0.0f;
    float thrustPower = 0.0f;
    int gunPower = 0;
    float drag = 0.0f;
    TemplateRef boostersPrefab;
    Ref<SceneObject> boostersPos;
    TemplateRef beamPrefab;
    Ref<SceneObject> beamPos;
    Ref<SceneObject> beamPos2;
    TemplateRef shipExplosion;
    const AudioClip* shotSound = nullptr;

private:
    Ref<AudioSource> source;
    Ref<guiController> guiControl;
    float fireSpeed = 0.2f;
    float coolerTime = 0.0f;
    Ref<Beam> beamObj;
    static constexpr float kEnemyBeamHitsToDie = 3.0f;
    float countToDie = kEnemyBeamHitsToDie;

public:
    // While the creation period runs the ship ignores every contact.
    bool isOnCration = true;
    float timeForCration = 4.0f;
    // Set by the HUD when the level is over; never cleared.
    bool isGameOver = false;

    static void describe(FieldTable<Ship>& t);
    // The Ship script of the object tagged "ship" and the stored "selectedShip" number; empty when
    // there is none.
    static Ref<Ship> findSelected(Scene& scene);

    void Fire();
    void SpeedUp();
    void SpeedDown();
    void TurnRight(float speed);
    void TurnLeft(float speed);
    void ZeroVelocity();
    void audioPause();

    void sceneStart() override;
    void frameStep() override;
    void triggerEntered(SceneObject& other) override;

private:
    void StartBoosters();
    void KillThisObject();
    void runCreationPeriod();
    void readKeys();
    void fireBeam(const SceneObject& muzzle, bool lowered);
    void thrustAlongForward(float acceleration);
};
