/*
 * Polls the touch list in every frame step and turns each touch's phase into messages. For one
 * touch the order is fixed: the label message, the message to this object, then the one to
 * whatever its ray hits. Handlers learn which touch is meant from the shared currTouch.
 */
#include "TouchLogic.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

REGISTER_SCRIPT(TouchLogic);

int TouchLogic::currTouch = 0;

namespace {

// The messages of one phase: to this object, and to the object under the finger.
struct PhaseMessages {
    const char* anywhere;
    const char* under;
};

// Canceled has no messages; the empty result makes frameStep go on to the next touch.
std::optional<PhaseMessages> messagesFor(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return PhaseMessages{"OnTouchBeganAnywhere", "OnTouchBegan3D"};
    case TouchPhase::Moved:
        return PhaseMessages{"OnTouchMovedAnywhere", "OnTouchMoved3D"};
    case TouchPhase::Stationary:
        return PhaseMessages{"OnTouchStayedAnywhere", "OnTouchStayed3D"};
    case TouchPhase::Ended:
        return PhaseMessages{"OnTouchEndedAnywhere", "OnTouchEnded3D"};
    case TouchPhase::Canceled:
        break;
    }
    return std::nullopt;
}

} // namespace

void TouchLogic::frameStep() {
    Scene& s = scene();
    for (int i = 0; i < input().touchCount(); ++i) {
        // Set before anything is sent, because handlers such as TouchManager's compare it with the
        // indices they watch.
        currTouch = i;
        Log::info(std::to_string(i));
        // A control the player does not see (touch controls hidden) follows no finger.
        if (object().uiText && s.uiElementsShown()) sendLabelMessage(input().getTouch(i).phase);
        ray = CameraProjection::ofMainCamera(s).screenPointToRay(input().getTouch(i).position);
        const std::optional<PhaseMessages> messages = messagesFor(input().getTouch(i).phase);
        if (!messages) continue;
        object().sendMessage(messages->anywhere);
        SceneObject* const under = s.raycast(ray.origin, ray.direction, &rayHitInfo);
        // A finger over empty space hits nothing, so only this object hears of it.
        if (under != nullptr) under->sendMessage(messages->under);
    }
}

// A canceled touch sends the label nothing either.
void TouchLogic::sendLabelMessage(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        object().sendMessage("OnTouchBegan");
        break;
    case TouchPhase::Ended:
        object().sendMessage("OnTouchEnded");
        break;
    case TouchPhase::Moved:
        object().sendMessage("OnTouchMoved");
        break;
    case TouchPhase::Stationary:
        object().sendMessage("OnTouchStayed");
        break;
    case TouchPhase::Canceled:
        break;
    }
}
