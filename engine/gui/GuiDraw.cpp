/*
 * Turns one GUI draw record into a JSON object, with enums written as names and the button flags
 * added only when set.
 */
#include "engine/gui/GuiDraw.h"

#include <nlohmann/json.hpp>

void to_json(nlohmann::json& j, const GuiDraw& draw) {
    const Rect& r = draw.rect;
    const Color& c = draw.textColor;
    // A list made up only of pairs that start with a string becomes an object, while the
    // four-number lists become arrays. This assignment replaces whatever j held, so the flags must
    // be added after it.
    j = nlohmann::json{{"kind", guiDrawKindName(draw.kind)},
                       {"rect", {r.x, r.y, r.width, r.height}},
                       {"text", draw.text},
                       {"style", draw.style},
                       {"font", draw.font},
                       {"fontSize", draw.fontSize},
                       {"alignment", textAnchorName(draw.alignment)},
                       {"textColor", {c.r, c.g, c.b, c.a}},
                       {"padding", draw.padding},
                       {"wordWrap", draw.wordWrap},
                       {"shrinkToFit", draw.shrinkToFit},
                       {"texture", draw.texture},
                       {"depth", draw.depth},
                       {"pass", draw.pass}};
    // A button's look is written only where it differs from the plain one.
    if (draw.focused) j["focused"] = true;
    if (draw.hovered) j["hovered"] = true;
    if (draw.pressed) j["pressed"] = true;
    if (draw.inactive) j["inactive"] = true;
}
