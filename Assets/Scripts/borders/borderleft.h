#pragma once
#include "engine/scene/Script.h"

// The left edge (low x): the ship entering it comes back 20 units left of the right edge.
class borderleft : public Script {
    SCRIPT_CLASS(borderleft)

public:
    Ref<SceneObject> rightBorder;

    static void describe(FieldTable<borderleft>& t) { t.field("rightBorder", &borderleft::rightBorder); }

    void triggerEntered(SceneObject& other) override;
};
