#pragma once
#include "engine/scene/Script.h"

// On the main menu: seeds the saved progress on the first run and sends an uncalibrated player to
// the tilt calibration.
class entranceFirstUseControl : public Script {
    SCRIPT_CLASS(entranceFirstUseControl)

public:
    static void describe(FieldTable<entranceFirstUseControl>&) {}
    void sceneStart() override;
};
