#pragma once
// How GUI text and backgrounds look. Styles are shared by reference: a change made by one script
// shows on every later draw that uses the style.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/gui/GuiTypes.h"
#include "engine/gui/Texture.h"

struct GuiStyle {
    // The font of a style that names none; the renderer maps it to its default face.
    static constexpr std::string_view kDefaultFont = "default";

    std::string name;
    std::string font{kDefaultFont};
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor;
    const Texture* normalBackground = nullptr;
    const Texture* hoverBackground = nullptr;
    const Texture* activeBackground = nullptr;
    int padding[4] = {0, 0, 0, 0}; // left, right, top, bottom
    bool wordWrap = false;
    // Text wider or taller than its rect (less padding) is drawn at the largest size that fits, so no
    // character is cut off.
    bool shrinkToFit = false;

    // Reads {"font": "...", "fontSize": 24, "alignment": "MiddleCenter", "textColor": [r, g, b, a],
    // "normal": "texName", "hover": "...", "active": "...", "padding": [l, r, t, b], "wordWrap": true,
    // "shrinkToFit": true};
    // every key is optional. Texture names are resolved through findTexture (nullptr: unknown).
    // Throws std::runtime_error naming the style, the key, what was expected and what was found.
    static GuiStyle fromJson(const std::string& name, const nlohmann::json& j,
                             const std::function<const Texture*(std::string_view)>& findTexture);
};
