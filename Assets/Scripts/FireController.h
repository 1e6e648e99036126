#pragma once
#include "Ship.h"
#include "engine/scene/Script.h"

// An on-screen control that fires and/or thrusts in every frame step while a finger holds it down.
// It sits on an object with a UI element, whose pointer-down and pointer-up messages it handles.
class FireController : public Script {
    SCRIPT_CLASS(FireController)

public:
    bool fireButton = false;
    bool speedButton = false;

private:
    Ref<Ship> shipScript;
    // A finger is held down on this control.
    bool fire = false;

public:
    static void describe(FieldTable<FireController>& t) {
        t.field("fireButton", &FireController::fireButton)
            .field("speedButton", &FireController::speedButton)
            .readOnly("shipScript", &FireController::shipScript)
            .readOnly("fire", &FireController::fire)
            .message("OnPointerDown", &FireController::OnPointerDown)
            .message("OnPointerUp", &FireController::OnPointerUp);
    }

    void OnPointerDown() { fire = true; }
    void OnPointerUp() { fire = false; }

    void sceneStart() override;
    void frameStep() override;
};
