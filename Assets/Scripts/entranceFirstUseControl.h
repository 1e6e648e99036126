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

    // Mends a "selectedShip" of 0 or less (or none): a store that holds no other progress is a first
    // run and gets its progress (ship 1 bought and selected, level 1 open, 1000 gold); one that does
    // has lost only its selection, which becomes ship 1 (with a warning), and keeps the rest. True
    // when it seeded a first run.
    static bool mendSelectedShip(PrefStore& store);

private:
    static void seedFirstRun(PrefStore& store);
};
