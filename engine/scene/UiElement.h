#pragma once
// A screen-space control on a scene object: drawn in the GUI layer and pressed by touches.
//
// The object's position places the element's centre in screen fractions: x from the left edge, y from
// the bottom edge. `size` is in fractions of the screen's shorter side (the height in landscape) for
// both width and height, so a round control stays round on any screen shape and a portrait screen
// does not blow the controls up past its width.
#include <string>

#include "engine/core/Math.h"
#include "engine/gui/GuiTypes.h"

struct UiElement {
    Vec2 size{0.1f, 0.1f};
    std::string texture;        // drawn while idle; "" draws nothing
    std::string pressedTexture; // drawn while pressed; "" keeps `texture`
    std::string style;          // style of the object's UI text label; "" for the default
    int depth = 0;              // GUI draw depth, as for scripts (lower lies in front)

    // Screen pixels, origin top left, centred on `position` given in screen fractions.
    Rect screenRect(const Vec3& position, Vec2 screenSize) const;
    // `pixel` has its origin at the bottom left, as touches do.
    bool containsTouchPoint(const Vec3& position, Vec2 screenSize, Vec2 pixel) const;
};
