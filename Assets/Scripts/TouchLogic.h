#pragma once
#include <optional>

#include "engine/input/Input.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/CameraProjection.h"
#include "engine/scene/Script.h"

// Turns the current touches into messages. In every frame step each touch, in index order, sends this
// object a message named after its phase ("OnTouchBeganAnywhere", …; "OnTouchBegan", … as well when
// the object carries a UI text label) and sends the 3D object under the finger its "…3D" message.
// Derived scripts react by handling these messages and follow one touch through `touch2Watch`.
class TouchLogic : public Script {
    SCRIPT_CLASS(TouchLogic)

public:
    // The index of the touch being dispatched right now; shared by every TouchLogic.
    static int currTouch;

private:
    Ray ray{};
    std::optional<RayHit> rayHitInfo;

public:
    // The index of the touch a derived script follows; kNoTouch when it follows none.
    static constexpr int kNoTouch = 64;
    int touch2Watch = kNoTouch;

    static void describe(FieldTable<TouchLogic>& t) { t.field("touch2Watch", &TouchLogic::touch2Watch); }

    void frameStep() override;

private:
    void sendLabelMessage(TouchPhase phase);
};
