#pragma once
#include <string>

#include "engine/scene/Script.h"

// Chase camera: keeps `distance` units behind the followed object along a smoothed heading, at a
// smoothed `height` above it, and looks at it. The x and z follow the object exactly every frame step.
class FallowShip : public Script {
    SCRIPT_CLASS(FallowShip)

private:
    // The object followed, looked up by tag in every frame step.
    Ref<SceneObject> target;

public:
    float distance = 10.0f;
    float height = 5.0f;
    // Fractions of the remaining gap closed per second, each frame step closing at most all of it.
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    // Tag of the object to follow; scene start sets it to "ship" and the selected ship's number.
    std::string targetShipName;

    static void describe(FieldTable<FallowShip>& t) {
        t.readOnly("target", &FallowShip::target)
            .field("distance", &FallowShip::distance)
            .field("height", &FallowShip::height)
            .field("heightDamping", &FallowShip::heightDamping)
            .field("rotationDamping", &FallowShip::rotationDamping)
            .field("targetShipName", &FallowShip::targetShipName);
    }

    void sceneStart() override;
    void frameStep() override;
};
