#include "Buttons.h"

#include "ProgressKeys.h"
#include "Ship.h"
#include "engine/input/Input.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(Buttons);

namespace {
// Tilts up to this far either way (units of gravity) do not steer. Compared in single precision, as
// the reading comes, so a reading of 0.1 lies inside.
constexpr float kTiltDeadZone = 0.1f;
// The stored "XorY" that selects the accelerometer's y axis.
constexpr int kSteerByY = 2;
} // namespace

void Buttons::describe(FieldTable<Buttons>& t) {
    t.readOnly("spaceShip", &Buttons::spaceShip)
        .field("upstyle", &Buttons::upstyle)
        .field("dwnstyle", &Buttons::dwnstyle)
        .field("firestyle", &Buttons::firestyle)
        .field("fire", &Buttons::fire)
        .field("speedUp", &Buttons::speedUp)
        .readOnly("XorY", &Buttons::XorY)
        .readOnly("shipScript", &Buttons::shipScript)
        .message("Fire", &Buttons::Fire)
        .message("SpeedUp", &Buttons::SpeedUp);
}

void Buttons::sceneStart() {
    shipScript = Ship::findSelected(scene());
    if (Ship* ship = shipScript.get()) spaceShip = ship->object().ref();
    if (prefs().getInt(ProgressKeys::kXorY) == kSteerByY) XorY = false;
}

void Buttons::frameStep() {
    if (fire) shipScript->Fire();
    if (speedUp) shipScript->SpeedUp();
    fire = false;
    speedUp = false;

    if (shipScript->isGameOver) {
        shipScript->ZeroVelocity();
        return;
    }
    if (input().getKeyDown("Escape")) scene().loadScene("sections");
    steerByTilt();
    // A thrust held on the keyboard or a gamepad keeps its sound; only a screen with no finger on it
    // silences the ship.
    Ship* const ship = shipScript.get();
    if (input().touchCount() == 0 && ship != nullptr && !input().getKey(ship->keyThrust)) ship->audioPause();
}

void Buttons::steerByTilt() {
    const Vec3 reading = input().acceleration();
    const float a = XorY ? reading.x : reading.y;
    if (a > kTiltDeadZone)
        shipScript->TurnRight(a);
    else if (a < -kTiltDeadZone)
        shipScript->TurnLeft(-a);
}
