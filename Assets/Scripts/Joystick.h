#pragma once
#include "JoystickType.h"
#include "TouchLogic.h"

class Ship;

// An on-screen control that follows one finger. The object's position is in screen fractions (x from
// the left, y from the bottom); a `joystick` control moves there with its finger, inside a box of
// `maxJoyDelta` around its rest position, and turns the ship by the finger's sideways movement.
class Joystick : public TouchLogic {
    SCRIPT_CLASS(Joystick)

public:
    JoystickType joystickType = JoystickType::joystick;
    float playerSpeed = 2.0f;
    float maxJoyDelta = 0.05f;

private:
    Vec3 oJoyPos{0.0f};
    Ref<SceneObject> joyTrans;
    // The last turn amount passed to the ship.
    float movingX = 0.0f;
    float rotateSpeed = 10.0f;
    Ref<Ship> shipScript;

public:
    static void describe(FieldTable<Joystick>& t);

    void sceneStart() override;

    void OnTouchBegan();
    void OnTouchMovedAnywhere();
    void OnTouchStayedAnywhere();
    void OnTouchEndedAnywhere();

    // Where the knob goes for the watched touch: the finger's screen fractions, held inside the box.
    Vec3 MoveJoyStick() const;
    // Passes the control's command to the ship.
    void ApplyDeltaJoy();
};
