#pragma once
#include "engine/scene/Script.h"

class PrefStore;

// On the main menu: seeds the saved progress on the first run and sends an uncalibrated player to
// the tilt calibration, where the device has a tilt sensor; without one the x axis is stored.
class entranceFirstUseControl : public Script {
    SCRIPT_CLASS(entranceFirstUseControl)

public:
    static void describe(FieldTable<entranceFirstUseControl>&) {}
    void sceneStart() override;

    // The progress of a first run: ship 1 bought and selected, level 1 open, 1000 gold.
    static void seedFirstRun(PrefStore& store);
};
