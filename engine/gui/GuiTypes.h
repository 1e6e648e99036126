#pragma once
// Plain types shared by the GUI: rectangles in screen pixels (origin top left), text anchors, colours.
#include <optional>
#include <string_view>

#include "engine/core/Math.h"

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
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

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
};

// "UpperLeft" ... "LowerRight", as written in style files and dumps.
const char* textAnchorName(TextAnchor anchor);
std::optional<TextAnchor> parseTextAnchor(std::string_view name);
// "label", "box", "button", "texture".
const char* guiDrawKindName(GuiDrawKind kind);
