#pragma once
// Plain types shared by the GUI: rectangles in screen pixels (origin top left), text anchors, colours.
#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Math.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

enum class GuiDrawKind { Label, Box, Button, Texture };

// A move of the keyboard or gamepad focus: toward the nearest button in a direction, or to the next or
// previous button in drawing order (Tab, Shift+Tab).
enum class FocusMove { None, Up, Down, Left, Right, Next, Previous };

// What the player did in a frame that the GUI answers, in screen pixels with the origin top left.
struct GuiInput {
    // A frame with clicks only (tools and tests).
    GuiInput(std::span<const Vec2> frameClicks = {}) : clicks(frameClicks) {}

    // Presses released this frame where they began.
    std::span<const Vec2> clicks;
    FocusMove move = FocusMove::None;
    // Presses the focused button (Return, Space, gamepad A).
    bool activate = false;
    // Goes back (Escape, gamepad B); screens ask for it with Gui::takeBack.
    bool back = false;
    // The mouse pointer over the window, if any: buttons under it show their hover look.
    std::optional<Vec2> pointer;
    // A finger or the mouse button held down, if any: the button under it shows its pressed look.
    std::optional<Vec2> held;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// "UpperLeft" ... "LowerRight", as written in style files and dumps.
const char* textAnchorName(TextAnchor anchor);
std::optional<TextAnchor> parseTextAnchor(std::string_view name);
// "label", "box", "button", "texture".
const char* guiDrawKindName(GuiDrawKind kind);
