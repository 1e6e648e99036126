#include "engine/scene/FieldTraits.h"

std::string describeJson(const Json& j) {
    std::string text = j.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > 60) {
        // Cut before a character, never inside one: a message must stay valid UTF-8.
        size_t cut = 57;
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

std::string_view referenceName(const Json& j, std::string_view prefix, const char* what) {
    if (!j.is_string()) throw FieldError(what, describeJson(j));
    const std::string& s = j.get_ref<const std::string&>();
    if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0)
        throw FieldError(what, describeJson(j));
    return std::string_view(s).substr(prefix.size());
}

Json FieldTraits<Ref<SceneObject>>::write(const Ref<SceneObject>& v) {
    const SceneObject* o = v.get();
    return o == nullptr ? Json(nullptr) : Json(o->name());
}

TemplateRef FieldTraits<TemplateRef>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return {};
    const std::string_view name = referenceName(j, "template:", "a template reference \"template:name\"");
    return TemplateRef{ctx.objectTemplate(name), std::string(name)};
}

const AudioClip* FieldTraits<const AudioClip*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.sound(referenceName(j, "sound:", "a sound reference \"sound:name\""));
}

const Texture* FieldTraits<const Texture*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.texture(referenceName(j, "texture:", "a texture reference \"texture:name\""));
}

GuiStyle* FieldTraits<GuiStyle*>::read(const Json& j, FieldContext& ctx) {
    if (j.is_null()) return nullptr;
    return ctx.style(referenceName(j, "style:", "a style reference \"style:name\""));
}
