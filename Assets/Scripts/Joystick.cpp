/*
 * Turns touch messages into ship commands and, for the joystick type, moves the knob. A touch that
 * comes down on the control is remembered in touch2Watch; later move and stay messages count only
 * when they concern that touch, and they pass through ApplyDeltaJoy to the ship. The end of the
 * touch puts the control back at its rest position and frees it for the next finger. sceneStart
 * must run first, since it finds the ship and records the rest position.
 */
#include "Joystick.h"

#include <algorithm>

#include "Ship.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(Joystick);

void Joystick::describe(FieldTable<Joystick>& t) {
    t.inherit<TouchLogic>()
        .field("joystickType", &Joystick::joystickType)
        .field("playerSpeed", &Joystick::playerSpeed)
        .field("maxJoyDelta", &Joystick::maxJoyDelta)
        .readOnly("oJoyPos", &Joystick::oJoyPos)
        .readOnly("joyTrans", &Joystick::joyTrans)
        .readOnly("movingX", &Joystick::movingX)
        .readOnly("rotateSpeed", &Joystick::rotateSpeed)
        .readOnly("shipScript", &Joystick::shipScript)
        .message("OnTouchBegan", &Joystick::OnTouchBegan)
        .message("OnTouchMovedAnywhere", &Joystick::OnTouchMovedAnywhere)
        .message("OnTouchStayedAnywhere", &Joystick::OnTouchStayedAnywhere)
        .message("OnTouchEndedAnywhere", &Joystick::OnTouchEndedAnywhere);
}

void Joystick::sceneStart() {
    shipScript = Ship::findSelected(scene());
    joyTrans = object().ref();
    oJoyPos = object().position();
}

// A control drawn on screen takes only a finger that comes down on it, so a thumb on the fire button
// does not take the stick away from the steering thumb. A control without a UI element takes every
// finger that comes down.
void Joystick::OnTouchBegan() {
    const UiElement* ui = scene().uiElement(object());
    if (ui && !ui->containsTouchPoint(object().position(), scene().screenSize(),
                                      input().getTouch(currTouch).position))
        return;
    touch2Watch = currTouch;
}

void Joystick::OnTouchMovedAnywhere() {
    if (touch2Watch != currTouch) return;
    if (joystickType == JoystickType::joystick) joyTrans->setPosition(MoveJoyStick());
    ApplyDeltaJoy();
}

// A resting finger sends no movement, so this is what keeps thrust and fire going while a button
// is held still.
void Joystick::OnTouchStayedAnywhere() {
    if (touch2Watch == currTouch) ApplyDeltaJoy();
}

void Joystick::OnTouchEndedAnywhere() {
    // When no touches remain, the control is released whichever finger ended, so it cannot stay
    // bound to a touch that is gone.
    if (touch2Watch != currTouch && input().touchCount() != 0) return;
    joyTrans->setPosition(oJoyPos);
    touch2Watch = kNoTouch;
}

Vec3 Joystick::MoveJoyStick() const {
    const Vec2 screen = scene().screenSize();
    const Vec2 at = input().getTouch(touch2Watch).position;
    // Pixels become screen fractions before the clamp. With a rest x of 0.15 and a maxJoyDelta of
    // 0.05, a finger at 300 on a screen 1000 wide gives 0.3, held to 0.2.
    const float fx = std::clamp(at.x / screen.x, oJoyPos.x - maxJoyDelta, oJoyPos.x + maxJoyDelta);
    const float fy = std::clamp(at.y / screen.y, oJoyPos.y - maxJoyDelta, oJoyPos.y + maxJoyDelta);
    return Vec3(fx, fy, 0.0f);
}

void Joystick::ApplyDeltaJoy() {
    switch (joystickType) {
    case JoystickType::fire:
        shipScript->Fire();
        break;
    case JoystickType::speedup:
        shipScript->SpeedUp();
        break;
    case JoystickType::joystick:
        // The turn follows the finger's movement, not the knob's offset: a delta of 6 over a 0.02
        // s frame gives 6 * 10 * 0.02 = 1.2, and a finger held still gives 0.
        movingX = input().getTouch(touch2Watch).deltaPosition.x * rotateSpeed * deltaTime();
        shipScript->TurnRight(movingX);
        break;
    case JoystickType::background:
        break;
    }
}
