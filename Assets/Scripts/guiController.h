#pragma once
#include "engine/scene/Script.h"

// The level's head-up display and referee: counters, clock, lives, and the end of the level.
class guiController : public Script {
    SCRIPT_CLASS(guiController)

public:
    int goldNumber = 0;
    int lifeLeft = 3;
    bool displayShot = false;

    static void describe(FieldTable<guiController>& t) {
        t.readOnly("goldNumber", &guiController::goldNumber)
            .field("lifeLeft", &guiController::lifeLeft)
            .field("displayShot", &guiController::displayShot);
    }

    void AddGold();
};
