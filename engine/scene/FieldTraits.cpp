/*
 * Checks and converts JSON values into script fields, and writes fields back as JSON for the state
 * dump. Each reader tests the JSON type first and throws a FieldError, with describeJson supplying
 * the found part, so a wrong value is reported rather than converted. Reference readers strip
 * their prefix with referenceName and leave the lookup of the bare name to the FieldContext. The
 * small functions ahead of the traits serve the enum, script and vector templates in the header.
 */
#include "engine/scene/FieldTraits.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/JsonText.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

std::string describeJson(const Json& j) {
    std::string text = jsonToText(j, -1, true);
    // Long values are shortened to at most 60 bytes: up to 57 of text and three dots.
    if (text.size() > 60) {
        // Cut before a character, never inside one: a message must stay valid UTF-8.
        size_t cut = 57;
        // Bytes of the form 10xxxxxx continue a UTF-8 character. If a two-byte character fills
        // bytes 56 and 57, the cut steps back from 57 to 56 and the whole character is dropped.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    switch (j.type()) {
    case Json::value_t::string:
        return "string " + text;
    case Json::value_t::boolean:
        return "boolean " + text;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer " + text;
    case Json::value_t::number_float:
        return "number " + text;
    case Json::value_t::array:
        return "array " + text;
    case Json::value_t::object:
        return "object " + text;
    case Json::value_t::null:
        return "null";
    default:
        return text;
    }
}

// The returned view points into the string held by `j`, so it must not outlive that value or a
// change to it.
std::string_view referenceName(const Json& j, std::string_view prefix, const char* what) {
    if (!j.is_string()) throw FieldError(what, describeJson(j));
    const std::string& s = j.get_ref<const std::string&>();
    // The `<=` also turns away a bare prefix: "sound:" with no name after it is an error, so
    // callers never get an empty name.
    if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0)
        throw FieldError(what, describeJson(j));
    return std::string_view(s).substr(prefix.size());
}

// The index becomes the enum value by a plain cast, so the names must follow the enumerators in
// order from zero. The list for the error message is built during the search; a value that is not
// a string matches no name and ends with the full list.
int readEnumIndex(const Json& j, const char* const* names, size_t count) {
    std::string expected = "one of";
    for (size_t i = 0; i < count; ++i) {
        if (j.is_string() && j.get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
        expected += std::string(i == 0 ? " \"" : ", \"") + names[i] + "\"";
    }
    throw FieldError(expected, describeJson(j));
}

// Null and a malformed reference are kept apart: null gives no path, which the script template
// reads as an empty Ref, while anything without "@" and a name throws.
std::optional<std::string_view> readScriptPath(const Json& j) {
    if (j.is_null()) return std::nullopt;
    return referenceName(j, "@", "a script reference \"@name\"");
}

size_t readArraySize(const Json& j) {
    if (!j.is_array()) throw FieldError("an array", describeJson(j));
    return j.size();
}

// The index is not checked here: it must be below what readArraySize returned for the same value.
const Json& arrayElement(const Json& j, size_t index) {
    return j[index];
}

void writeText(Json& out, const char* text) {
    out = text;
}

void writeScriptOwner(Json& out, const Script* script) {
    out = script == nullptr ? Json(nullptr) : Json(script->object().name());
}

void writeEmptyArray(Json& out) {
    out = Json::array();
}

// Adds a null placeholder for the element's own write to fill in. The reference holds only until
// the next append, which may move the elements, so each one must be written before another is
// added.
Json& appendElement(Json& out) {
    out.push_back(nullptr);
    return out.back();
}

bool FieldTraits<bool>::read(const Json& j, FieldContext&) {
    if (!j.is_boolean()) throw FieldError("true or false", describeJson(j));
    return j.get<bool>();
}

void FieldTraits<bool>::write(Json& out, bool v) {
    out = v;
}

int FieldTraits<int>::read(const Json& j, FieldContext&) {
    // The JSON type decides, not the value: 3.0 is stored as a float and is refused, although it
    // is whole.
    if (!j.is_number_integer()) throw FieldError("an integer", describeJson(j));
    const auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw FieldError("a 32-bit integer", describeJson(j));
    return static_cast<int>(v);
}

void FieldTraits<int>::write(Json& out, int v) {
    out = v;
}

float FieldTraits<float>::read(const Json& j, FieldContext&) {
    // Integers pass as well, so data may say 3 for 3.0.
    if (!j.is_number()) throw FieldError("a number", describeJson(j));
    const std::optional<float> v = finiteFloat(j.get<double>());
    if (!v) throw FieldError("a finite number within float range", describeJson(j));
    return *v;
}

void FieldTraits<float>::write(Json& out, float v) {
    out = v;
}

std::string FieldTraits<std::string>::read(const Json& j, FieldContext&) {
    if (!j.is_string()) throw FieldError("a string", describeJson(j));
    return j.get<std::string>();
}

void FieldTraits<std::string>::write(Json& out, const std::string& v) {
    out = v;
}

namespace {

template <int N> glm::vec<N, float> readVector(const Json& j) {
    const std::string expected = "an array of " + std::to_string(N) + " numbers";
    // The count must match exactly; missing components are not filled with zeros, nor extra ones
    // ignored.
    if (!j.is_array() || j.size() != N) throw FieldError(expected, describeJson(j));
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) {
        // An element that is not a number takes the same path as one that does not fit a float,
        // and the error shows the whole array.
        const std::optional<float> f = j[i].is_number() ? finiteFloat(j[i].get<double>()) : std::nullopt;
        if (!f) throw FieldError(expected + " (finite, within float range)", describeJson(j));
        v[i] = *f;
    }
    return v;
}

} // namespace

Vec2 FieldTraits<Vec2>::read(const Json& j, FieldContext&) {
    return readVector<2>(j);
}

void FieldTraits<Vec2>::write(Json& out, const Vec2& v) {
    out = Json::array({v.x, v.y});
}

Vec3 FieldTraits<Vec3>::read(const Json& j, FieldContext&) {
    return readVector<3>(j);
}

void FieldTraits<Vec3>::write(Json& out, const Vec3& v) {
    out = Json::array({v.x, v.y, v.z});
}

Ref<SceneObject> FieldTraits<Ref<SceneObject>>::read(const Json& j, FieldContext& ctx) {
    // Null is a valid way to leave a reference unset and never reaches the context; the template,
    // sound, texture and style readers do the same.
    if (j.is_null()) return {};
    return ctx.object(referenceName(j, "@", "an object reference \"@name\""));
}

void FieldTraits<Ref<SceneObject>>::write(Json& out, const Ref<SceneObject>& v) {
    const SceneObject* o = v.get();
    // The dump holds the bare object name, without the "@" that read asks for.
    out = o == nullptr ? Json(nullptr) : Json(o->name());
}

TemplateRef FieldTraits<TemplateRef>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return {};
    const std::string_view name = referenceName(j, "template:", "a template reference \"template:name\"");
    return ctx.objectTemplate(name);
}

void FieldTraits<TemplateRef>::write(Json& out, const TemplateRef& v) {
    // Whether the reference is set is judged by `desc`, not by the name.
    out = v.desc == nullptr ? Json(nullptr) : Json("template:" + std::string(v.name));
}

const AudioClip* FieldTraits<const AudioClip*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.sound(referenceName(j, "sound:", "a sound reference \"sound:name\""));
}

void FieldTraits<const AudioClip*>::write(Json& out, const AudioClip* v) {
    out = v == nullptr ? Json(nullptr) : Json("sound:" + v->name);
}

const Texture* FieldTraits<const Texture*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.texture(referenceName(j, "texture:", "a texture reference \"texture:name\""));
}

void FieldTraits<const Texture*>::write(Json& out, const Texture* v) {
    out = v == nullptr ? Json(nullptr) : Json("texture:" + v->name);
}

GuiStyle* FieldTraits<GuiStyle*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.style(referenceName(j, "style:", "a style reference \"style:name\""));
}

void FieldTraits<GuiStyle*>::write(Json& out, const GuiStyle* v) {
    out = v == nullptr ? Json(nullptr) : Json("style:" + v->name);
}

// Throws for every value, null included, so a data file cannot mention such a field at all.
Ref<AudioSource> FieldTraits<Ref<AudioSource>>::read(const Json& j, FieldContext&) {
    throw FieldError("nothing (set at run time)", describeJson(j));
}

void FieldTraits<Ref<AudioSource>>::write(Json& out, const Ref<AudioSource>& v) {
    out = v.get() != nullptr;
}
