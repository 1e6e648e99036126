#pragma once
#include "engine/scene/Script.h"

// Pushes the menu camera's rigid body once at scene start, forward and about the world up axis; it
// drifts on under its own drag.
class entranceCameraMover : public Script {
    SCRIPT_CLASS(entranceCameraMover)

public:
    float forwardSpeed = 40.0f;
    float rotateSpeed = 4.0f;

    static void describe(FieldTable<entranceCameraMover>& t) {
        t.field("forwardSpeed", &entranceCameraMover::forwardSpeed)
            .field("rotateSpeed", &entranceCameraMover::rotateSpeed);
    }

    void sceneStart() override;
};
