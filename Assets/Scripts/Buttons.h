#pragma once
#include "engine/gui/GuiStyle.h"
#include "engine/scene/Script.h"

class Ship;

// Passes one-shot fire and thrust requests on to the ship, steers it by tilting the device along the
// axis calibration chose, leaves for the level select on Escape, and pauses the thrust sound while no
// finger is on the screen.
class Buttons : public Script {
    SCRIPT_CLASS(Buttons)

private:
    Ref<SceneObject> spaceShip;

public:
    GuiStyle* upstyle = nullptr;
    GuiStyle* dwnstyle = nullptr;
    GuiStyle* firestyle = nullptr;
    // Requests waiting for the next frame step.
    bool fire = false;
    bool speedUp = false;

private:
    // Steering axis: true for the accelerometer's x, false for its y.
    bool XorY = true;
    Ref<Ship> shipScript;

public:
    static void describe(FieldTable<Buttons>& t);

    void Fire() { fire = true; }
    void SpeedUp() { speedUp = true; }

    void sceneStart() override;
    void frameStep() override;

private:
    void steerByTilt();
};
