#pragma once
// The screen-space controls of one scene (a level's stick and buttons): which objects have one, whether
// they show, which touch holds each down, and their drawing in front of the scripts' GUI.
#include <algorithm>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/TouchControls.h"
#include "engine/scene/UiElement.h"

class AssetLibrary;
class Gui;
class Input;
class SceneObject;

class UiLayer {
public:
    // Gives the object a control, or a new one in place of the one it has (let go of).
    void set(SceneObject& object, const UiElement& element);
    // The object's control; nullptr when it has none.
    const UiElement* find(const SceneObject& object) const;

    // Whether the controls show and take touches; Always unless the driver sets the player's choice.
    void setTouchControls(TouchControls mode) { mode_ = mode; }
    TouchControls touchControls() const { return mode_; }
    bool shown(const Input& input) const;

    // A touch that ends lets go of the control it holds ("OnPointerUp" to the object's scripts), and one
    // that begins on a control presses it ("OnPointerDown"). Hidden controls let go of their touches and
    // take no new ones.
    void routeTouches(const Input& input, Vec2 screenSize);
    // Draws the shown controls (each at its depth) and their objects' UI text.
    void draw(Gui& gui, AssetLibrary& assets, const Input& input, Vec2 screenSize) const;

    // Forgets the controls of the objects `gone` says are gone.
    template <class Gone> void forget(const Gone& gone) {
        std::erase_if(controls_, [&gone](const Control& c) { return gone(c.object); });
    }

private:
    struct Control {
        SceneObject* object;
        UiElement element;
        // The finger holding the control down, -1 when none.
        int pressedBy = -1;
        bool pressed() const { return pressedBy >= 0; }
    };
    void letGoOfEndedTouches(const Input& input, bool shown);
    void pressOnNewTouches(const Input& input, Vec2 screenSize);
    // The control in front at a touch point: the lowest depth, and the later one of equal depth.
    Control* controlAt(Vec2 pixel, Vec2 screenSize);

    std::vector<Control> controls_;
    TouchControls mode_ = TouchControls::Always;
};
