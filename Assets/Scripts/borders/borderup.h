#pragma once
#include "engine/scene/Script.h"

// The top edge (high z): the ship entering it comes back 20 units above the bottom edge.
class borderup : public Script {
    SCRIPT_CLASS(borderup)

public:
    Ref<SceneObject> downBorder;

    static void describe(FieldTable<borderup>& t) { t.field("downBorder", &borderup::downBorder); }

    void triggerEntered(SceneObject& other) override;
};
