#pragma once
#include "engine/scene/Script.h"

// The bottom edge (low z): the ship entering it comes back 20 units below the top edge.
class borderdown : public Script {
    SCRIPT_CLASS(borderdown)

public:
    Ref<SceneObject> upBorder;

    static void describe(FieldTable<borderdown>& t) { t.field("upBorder", &borderdown::upBorder); }

    void triggerEntered(SceneObject& other) override;
};
