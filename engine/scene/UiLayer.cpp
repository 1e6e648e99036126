/*
 * Keeps one control per scene object in a flat list and turns touches into messages to that
 * object's scripts. Each routing pass first releases controls whose touch is over, then lets new
 * touches press. The finger id stored in a control links the two passes and also picks the texture
 * when drawing. Positions are read from the objects on each use, so a control follows its object.
 */
#include "engine/scene/UiLayer.h"

#include <string>

#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneObject.h"

void UiLayer::set(SceneObject& object, const UiElement& element) {
    for (Control& c : controls_)
        if (c.object == &object) {
            // The new control starts with no finger, so a touch already down does not press it:
            // only a touch in its Began phase can.
            c = Control{&object, element};
            return;
        }
    controls_.push_back(Control{&object, element});
}

const UiElement* UiLayer::find(const SceneObject& object) const {
    for (const Control& c : controls_)
        if (c.object == &object) return &c.element;
    return nullptr;
}

bool UiLayer::shown(const Input& input) const {
    return mode_ == TouchControls::Always || (mode_ == TouchControls::Auto && input.fingerSeen());
}

// The scripts told may give objects controls: indexing, and nothing of a control is used once its
// object has been told.
void UiLayer::routeTouches(const Input& input, Vec2 screenSize) {
    const bool show = shown(input);
    // Releasing comes first so that a control let go in this frame can be pressed by another
    // finger in the same frame.
    letGoOfEndedTouches(input, show);
    if (show) pressOnNewTouches(input, screenSize);
}

void UiLayer::letGoOfEndedTouches(const Input& input, bool shown) {
    for (size_t i = 0; i < controls_.size(); ++i) {
        Control& c = controls_[i];
        if (!c.pressed()) continue;
        // A finger no longer listed counts as lifted, just like an Ended or Canceled touch.
        const Touch* touch = input.findTouchByFinger(c.pressedBy);
        if (shown && touch != nullptr && touch->phase != TouchPhase::Ended &&
            touch->phase != TouchPhase::Canceled)
            continue;
        c.pressedBy = -1;
        c.object->sendMessage("OnPointerUp");
    }
}

void UiLayer::pressOnNewTouches(const Input& input, Vec2 screenSize) {
    for (int t = 0; t < input.touchCount(); ++t) {
        const Touch& touch = input.getTouch(t);
        if (touch.phase != TouchPhase::Began) continue;
        Control* c = controlAt(touch.position, screenSize);
        // A second finger on a held control is ignored and does not reach a control behind it.
        if (c == nullptr || c->pressed()) continue;
        c->pressedBy = touch.fingerId;
        c->object->sendMessage("OnPointerDown");
    }
}

UiLayer::Control* UiLayer::controlAt(Vec2 pixel, Vec2 screenSize) {
    Control* front = nullptr;
    for (Control& c : controls_) {
        if (c.object->isDestroyed() || !c.element.containsTouchPoint(c.object->position(), screenSize, pixel))
            continue;
        // With depths 5, 2, 2 the third control wins, as <= lets an equal depth replace the
        // earlier one.
        if (front == nullptr || c.element.depth <= front->element.depth) front = &c;
    }
    return front;
}

void UiLayer::draw(Gui& gui, AssetLibrary& assets, const Input& input, Vec2 screenSize) const {
    if (!shown(input)) return;
    for (const Control& c : controls_) {
        const UiElement& ui = c.element;
        const Rect r = ui.screenRect(c.object->position(), screenSize);
        gui.setDepth(ui.depth);
        const std::string& texture =
            c.pressed() && !ui.pressedTexture.empty() ? ui.pressedTexture : ui.texture;
        if (!texture.empty()) gui.drawTexture(r, &assets.texture(texture));
        if (c.object->uiText)
            gui.label(r, c.object->uiText->text, ui.style.empty() ? nullptr : &assets.style(ui.style));
    }
}
