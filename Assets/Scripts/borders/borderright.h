#pragma once
#include "engine/scene/Script.h"

// The right edge (high x): the ship entering it comes back 20 units right of the left edge.
class borderright : public Script {
    SCRIPT_CLASS(borderright)

public:
    Ref<SceneObject> leftBorder;

    static void describe(FieldTable<borderright>& t) { t.field("leftBorder", &borderright::leftBorder); }

    void triggerEntered(SceneObject& other) override;
};
