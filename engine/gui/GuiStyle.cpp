/*
 * Builds a GUI style from a JSON object and refuses anything it cannot read exactly. fromJson
 * walks the keys and passes each value to a StyleReader, which checks type and range before
 * converting. Absent keys keep the defaults of GuiStyle. The first bad key or value throws, so a
 * caller gets either a complete style or none.
 */
#include "engine/gui/GuiStyle.h"

#include <climits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace {
using nlohmann::json;

// Shown in the unknown key error. It has to be kept in step by hand with the chain of comparisons
// in fromJson.
constexpr const char* kKeys =
    "font, fontSize, alignment, textColor, normal, hover, active, padding, wordWrap, shrinkToFit";

// Reads the values of one style, naming it in every error.
struct StyleReader {
    // Both members are references to the arguments of fromJson, so a reader must not outlive that
    // call.
    const std::string& style;
    const std::function<const Texture*(std::string_view)>& findTexture;

    // Since this does not return, the callers can convert the value right after their check
    // without an else branch.
    [[noreturn]] void fail(const std::string& key, std::string_view expected, const json& found) const {
        throw std::runtime_error("style '" + style + "': key '" + key + "': expected " +
                                 std::string(expected) + ", found " + found.type_name() + " " +
                                 jsonToText(found));
    }

    std::string string(const std::string& key, const json& v) const {
        if (!v.is_string()) fail(key, "a string", v);
        return v.get<std::string>();
    }

    bool boolean(const std::string& key, const json& v) const {
        if (!v.is_boolean()) fail(key, "true or false", v);
        return v.get<bool>();
    }

    // The JSON library keeps parsed non-negative integers as unsigned and negative ones as signed,
    // hence the two branches. The bound keeps the later get<int> from overflowing: 2147483647
    // passes and 2147483648 does not. A value written as 24.0 is a float and is refused.
    static bool isNonNegativeInt(const json& v) {
        if (v.is_number_unsigned()) return v.get<uint64_t>() <= INT_MAX;
        return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= INT_MAX;
    }

    int nonNegativeInt(const std::string& key, const json& v) const {
        if (!isNonNegativeInt(v)) fail(key, "a non-negative integer", v);
        return v.get<int>();
    }

    TextAnchor anchor(const std::string& key, const json& v) const {
        // A value that is not a string becomes an empty optional, so it ends in the same error as
        // an unknown name.
        const std::optional<TextAnchor> anchor =
            v.is_string() ? parseTextAnchor(v.get<std::string>()) : std::nullopt;
        if (!anchor)
            fail(key,
                 "one of UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, "
                 "LowerLeft, "
                 "LowerCenter, LowerRight",
                 v);
        return *anchor;
    }

    Color color(const std::string& key, const json& v) const {
        constexpr std::string_view expected = "[r, g, b, a], 4 numbers from 0 to 1";
        if (!v.is_array() || v.size() != 4) fail(key, expected, v);
        float c[4];
        for (size_t i = 0; i < 4; ++i) {
            // The range is 0 to 1, so a colour written as [255, 0, 0, 255] is refused at its first
            // number. The error shows the whole array, not just the bad element.
            if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0)
                fail(key, expected, v);
            c[i] = v[i].get<float>();
        }
        return Color{c[0], c[1], c[2], c[3]};
    }

    // Fills out element by element, so a bad third value leaves the first two written. fromJson
    // then drops the whole style with the exception.
    void padding(const std::string& key, const json& v, int (&out)[4]) const {
        constexpr std::string_view expected = "[left, right, top, bottom], 4 non-negative integers";
        if (!v.is_array() || v.size() != 4) fail(key, expected, v);
        for (size_t i = 0; i < 4; ++i) {
            if (!isNonNegativeInt(v[i])) fail(key, expected, v);
            out[i] = v[i].get<int>();
        }
    }

    // The style stores this pointer and does not own the texture, which therefore has to outlive
    // the style.
    const Texture* texture(const std::string& key, const json& v) const {
        const std::string textureName = string(key, v);
        const Texture* texture = findTexture(textureName);
        if (!texture)
            throw std::runtime_error("style '" + style + "': key '" + key + "': unknown texture '" +
                                     textureName + "'");
        return texture;
    }
};
} // namespace

GuiStyle GuiStyle::fromJson(const std::string& name, const json& j,
                            const std::function<const Texture*(std::string_view)>& findTexture) {
    // Without this check null or an empty array would have no items to walk and would pass as a
    // style made of defaults.
    if (!j.is_object()) {
        throw std::runtime_error("style '" + name + "': expected an object, found " + j.type_name() + " " +
                                 jsonToText(j));
    }
    const StyleReader read{name, findTexture};
    GuiStyle style;
    style.name = name;
    // Each key sets a field of its own, so the order of the keys does not change the result.
    for (const auto& [key, value] : j.items()) {
        if (key == "font")
            style.font = read.string(key, value);
        else if (key == "fontSize")
            style.fontSize = read.nonNegativeInt(key, value);
        else if (key == "alignment")
            style.alignment = read.anchor(key, value);
        else if (key == "textColor")
            style.textColor = read.color(key, value);
        else if (key == "normal")
            style.normalBackground = read.texture(key, value);
        else if (key == "hover")
            style.hoverBackground = read.texture(key, value);
        else if (key == "active")
            style.activeBackground = read.texture(key, value);
        else if (key == "padding")
            read.padding(key, value, style.padding);
        else if (key == "wordWrap")
            style.wordWrap = read.boolean(key, value);
        else if (key == "shrinkToFit")
            style.shrinkToFit = read.boolean(key, value);
        else
            throw std::runtime_error("style '" + name + "': unknown key '" + key + "'; expected one of " +
                                     kKeys);
    }
    return style;
}
