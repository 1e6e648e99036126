#pragma once
#include "engine/scene/Script.h"

// Removes its object once its remaining time has fallen below zero.
class destroyInSec : public Script {
    SCRIPT_CLASS(destroyInSec)

public:
    float totalTimeToDestroy = 0.0f;

    static void describe(FieldTable<destroyInSec>& t) {
        t.field("totalTimeToDestroy", &destroyInSec::totalTimeToDestroy);
    }

    void frameStep() override;
};
