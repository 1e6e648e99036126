#pragma once
// One recorded GUI draw: everything the renderer needs, copied at the time of the call, so later changes
// to a shared style do not reach draws already made.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/gui/GuiTypes.h"

struct GuiDraw {
    GuiDrawKind kind = GuiDrawKind::Label;
    Rect rect;
    std::string text;
    std::string style; // the style's name, "" without a style
    int fontSize = 0;
    int depth = 0;
    // What is stretched over the rect: the texture of a texture draw, the style's normal background
    // for text draws ("" for none).
    std::string texture;
    int pass = 0;
    std::string font;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor;
    int padding[4] = {0, 0, 0, 0}; // left, right, top, bottom
    bool wordWrap = false;
    bool shrinkToFit = false;
    // Buttons only: how the button looks this frame.
    bool focused = false;  // it has the keyboard and gamepad focus, and the focus is shown
    bool hovered = false;  // the mouse pointer is over it
    bool pressed = false;  // a finger or the mouse button is held down on it
    bool inactive = false; // drawn under a dialog: it takes no press and no focus
};

// The record as the state dump prints it; nlohmann finds it by argument lookup.
void to_json(nlohmann::json& j, const GuiDraw& draw);
