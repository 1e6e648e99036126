/*
 * Translates text anchors to and from their names, and draw kinds to theirs.
 */
#include "engine/gui/GuiTypes.h"

#include <array>

namespace {
// The enum value is the index in both directions, so the order must match TextAnchor: MiddleCenter
// is 4 and so is its name here.
constexpr std::array<const char*, 9> kAnchorNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                     "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                     "LowerLeft",  "LowerCenter",  "LowerRight"};
} // namespace

const char* textAnchorName(TextAnchor anchor) {
    return kAnchorNames[static_cast<size_t>(anchor)];
}

// Case counts: "middlecenter" gives nullopt.
std::optional<TextAnchor> parseTextAnchor(std::string_view name) {
    for (size_t i = 0; i < kAnchorNames.size(); ++i) {
        if (name == kAnchorNames[i]) return static_cast<TextAnchor>(i);
    }
    return std::nullopt;
}

const char* guiDrawKindName(GuiDrawKind kind) {
    switch (kind) {
    case GuiDrawKind::Label:
        return "label";
    case GuiDrawKind::Box:
        return "box";
    case GuiDrawKind::Button:
        return "button";
    case GuiDrawKind::Texture:
        return "texture";
    }
    // Reached only by a value outside the enum.
    return "label";
}
