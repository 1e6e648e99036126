/*
 * Runs the player's ship: each frame it advances the creation period and the gun's cooldown, then
 * turns held keys into turning, thrust and shots until the game is over. The keys go through
 * public methods such as Fire() and SpeedUp(), which other controls can call too. Contacts arrive
 * separately in triggerEntered(), which reports gold, beam hits and lost lives to the
 * guiController that sceneStart() looked up.
 */
#include "Ship.h"

#include <span>
#include <string>

#include "Beam.h"
#include "Tags.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "guiController.h"

REGISTER_SCRIPT(Ship);

namespace {

// A fresh creation period always lasts this long, whatever the first one was set to.
constexpr float kCreationTime = 4.0f;
constexpr float kKeyTurnAmount = 0.1f;
// How far below its muzzle a lowered beam starts (world y).
constexpr float kLoweredBy = 0.2f;
const Vec3 kWorldUp(0.0f, 1.0f, 0.0f);

// One beam of a volley: which muzzle, and whether it starts lowered.
struct Shot {
    bool secondMuzzle;
    bool lowered;
};

constexpr Shot kVolley1[] = {{false, false}};
constexpr Shot kVolley2[] = {{false, false}, {true, false}};
constexpr Shot kVolley3[] = {{false, false}, {true, false}, {true, true}};
constexpr Shot kVolley4[] = {{false, false}, {true, false}, {false, true}, {true, true}};

// The beams of a gun power in spawn order; empty outside 1 to 4.
std::span<const Shot> volleyFor(int gunPower) {
    // The spans point at constants that live for the whole run, so they stay valid after the
    // return.
    switch (gunPower) {
    case 1:
        return kVolley1;
    case 2:
        return kVolley2;
    case 3:
        return kVolley3;
    case 4:
        return kVolley4;
    default:
        return {};
    }
}

} // namespace

void Ship::describe(FieldTable<Ship>& t) {
    t.field("keyTurnLeft", &Ship::keyTurnLeft)
        .field("keyTurnRight", &Ship::keyTurnRight)
        .field("keyThrust", &Ship::keyThrust)
        .field("keyReverseThrust", &Ship::keyReverseThrust)
        .field("keyFire", &Ship::keyFire)
        .field("thrustTurnPower", &Ship::thrustTurnPower)
        .field("thrustPower", &Ship::thrustPower)
        .field("gunPower", &Ship::gunPower)
        .field("drag", &Ship::drag)
        .field("boostersPrefab", &Ship::boostersPrefab)
        .field("boostersPos", &Ship::boostersPos)
        .field("beamPrefab", &Ship::beamPrefab)
        .field("beamPos", &Ship::beamPos)
        .field("beamPos2", &Ship::beamPos2)
        .field("shipExplosion", &Ship::shipExplosion)
        .field("shotSound", &Ship::shotSound)
        .readOnly("source", &Ship::source)
        .readOnly("guiControl", &Ship::guiControl)
        .readOnly("fireSpeed", &Ship::fireSpeed)
        .readOnly("coolerTime", &Ship::coolerTime)
        .readOnly("beamObj", &Ship::beamObj)
        .readOnly("countToDie", &Ship::countToDie)
        .field("isOnCration", &Ship::isOnCration)
        .field("timeForCration", &Ship::timeForCration)
        .field("isGameOver", &Ship::isGameOver);
}

void Ship::sceneStart() {
    source = object().addAudioSource(shotSound);
    if (SceneObject* const holder = scene().findWithTag(Tags::kScripts))
        guiControl = holder->getScriptRef<guiController>();
    // The gun starts on cooldown, so the first volley has to wait as well.
    coolerTime = fireSpeed;
    object().body().setDrag(drag);
    if (volleyFor(gunPower).empty())
        Log::warning("Ship on \"" + object().name() + "\": gunPower " + std::to_string(gunPower) +
                     " is not a beam pattern from 1 to 4; the ship cannot fire");
}

void Ship::frameStep() {
    // Both timers keep running after the game is over; only the keys are cut off.
    runCreationPeriod();
    coolerTime -= deltaTime();
    if (isGameOver) return;
    readKeys();
}

void Ship::runCreationPeriod() {
    if (!isOnCration) return;
    timeForCration -= deltaTime();
    // The time is refilled when a period ends, not when the next one starts, so a collision only
    // has to set isOnCration to get the full 4 seconds.
    if (timeForCration < 0.0f) {
        isOnCration = false;
        timeForCration = kCreationTime;
    }
}

void Ship::readKeys() {
    const Input& keys = input();
    // With both turn keys held, left wins. With neither, the spin is stopped at once instead of
    // fading out.
    if (keys.getKey(keyTurnLeft))
        TurnLeft(kKeyTurnAmount);
    else if (keys.getKey(keyTurnRight))
        TurnRight(kKeyTurnAmount);
    else
        ZeroVelocity();

    if (keys.getKey(keyThrust))
        SpeedUp();
    else if (keys.getKey(keyReverseThrust))
        SpeedDown();

    if (keys.getKey(keyFire)) Fire();
}

// A gun power without a pattern fires nothing and stays silent: a shot sound would report a volley
// that never left the ship.
void Ship::Fire() {
    const std::span<const Shot> volley = volleyFor(gunPower);
    // The cooldown has to fall below zero: from 0.2, frames of 0.03 s bring it to -0.01 at the
    // seventh. Checking it here holds every caller to the same rate.
    if (coolerTime >= 0.0f || volley.empty()) return;
    for (const Shot& shot : volley)
        fireBeam(*(shot.secondMuzzle ? beamPos2 : beamPos), shot.lowered);
    coolerTime = fireSpeed;
    audio().play(*source, object().position());
}

void Ship::fireBeam(const SceneObject& muzzle, bool lowered) {
    Vec3 at = muzzle.position();
    if (lowered) at.y -= kLoweredBy;
    const Ref<SceneObject> beam = spawn(beamPrefab, at, muzzle.rotation());
    // Keeps only the newest beam of a volley; each one is handed the ship's velocity at the moment
    // of the shot.
    beamObj = beam->getScriptRef<Beam>();
    beamObj->Go(object().body().velocity());
}

Ref<Ship> Ship::findSelected(Scene& scene) {
    SceneObject* const ship = scene.findWithTag(Tags::selectedShip(scene.prefs()));
    return ship == nullptr ? Ref<Ship>() : ship->getScriptRef<Ship>();
}

void Ship::SpeedUp() {
    AudioSource& thrustSound = *object().audioSource(0);
    // Started only when silent, so a held key does not restart the sound in every frame.
    if (!thrustSound.isPlaying()) audio().play(thrustSound, object().position());
    thrustAlongForward(thrustPower);
}

void Ship::SpeedDown() {
    thrustAlongForward(-thrustPower);
}

void Ship::thrustAlongForward(float acceleration) {
    // Each call spawns another booster effect, so holding thrust or reverse makes one per frame.
    StartBoosters();
    object().body().addForce(acceleration * object().forward(), ForceMode::Acceleration);
}

void Ship::TurnRight(float speed) {
    // The turn is about the world's up axis, and TurnLeft() relies on a negative speed reversing
    // it.
    object().body().addTorque(thrustTurnPower * speed * kWorldUp, ForceMode::Acceleration);
}

void Ship::TurnLeft(float speed) {
    TurnRight(-speed);
}

void Ship::ZeroVelocity() {
    // Stops only the spin; the ship keeps its drift, whatever the name suggests.
    if (!isGameOver) object().body().setAngularVelocity(Vec3(0.0f));
}

void Ship::audioPause() {
    audio().pause(*object().audioSource(0));
}

void Ship::StartBoosters() {
    const SceneObject& at = *boostersPos;
    spawn(boostersPrefab, at.position(), at.rotation());
}

void Ship::triggerEntered(SceneObject& other) {
    // An object already on its way out (taken by another contact of this step) no longer counts.
    if (isOnCration || isGameOver || other.isDestroyed()) return;
    // A collision costs a life at once, whatever countToDie says, and opens a new creation period
    // in which further contacts are ignored.
    if (other.compareTag(Tags::kAsteroid) || other.compareTag(Tags::kMiniEnemy)) {
        destroy(other);
        KillThisObject();
        isOnCration = true;
    } else if (other.compareTag(Tags::kGold)) {
        guiControl->AddGold();
    } else if (other.compareTag(Tags::kEnemyBeam)) {
        guiControl->displayShot = true;
        destroy(other);
        // Beam hits add up: the count goes from 3 to 2 to 1, and the third hit brings it to 0,
        // costs a life and refills it.
        countToDie -= 1.0f;
        if (countToDie <= 0.0f) {
            KillThisObject();
            countToDie = kEnemyBeamHitsToDie;
        }
    }
}

// Despite the name, the ship object is not destroyed here: an explosion appears in its place, one
// life is taken from the guiController's count and the body is put to sleep.
void Ship::KillThisObject() {
    spawn(shipExplosion, object().position(), object().rotation());
    guiControl->lifeLeft -= 1;
    object().body().sleep();
}
