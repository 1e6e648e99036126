#pragma once
// How each field type is read from scene data and written to the state dump.
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/JsonText.h"
#include "engine/core/Math.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TemplateRef.h"

using Json = nlohmann::json;

// Names of an enum's values in order, for enum fields: specialise with `static constexpr const char*
// names[]`.
template <class E> struct EnumNames;

std::string describeJson(const Json& j);
// The name after a reference prefix ("template:gold" → "gold"); throws FieldError otherwise.
std::string_view referenceName(const Json& j, std::string_view prefix, const char* what);

template <class T, class Enable = void> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static bool read(const Json& j, FieldContext&) {
        if (!j.is_boolean()) throw FieldError("true or false", describeJson(j));
        return j.get<bool>();
    }
    static Json write(bool v) { return v; }
};

template <> struct FieldTraits<int> {
    static int read(const Json& j, FieldContext&) {
        if (!j.is_number_integer()) throw FieldError("an integer", describeJson(j));
        const auto v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) throw FieldError("a 32-bit integer", describeJson(j));
        return static_cast<int>(v);
    }
    static Json write(int v) { return v; }
};

template <> struct FieldTraits<float> {
    static float read(const Json& j, FieldContext&) {
        if (!j.is_number()) throw FieldError("a number", describeJson(j));
        const std::optional<float> v = finiteFloat(j.get<double>());
        if (!v) throw FieldError("a finite number within float range", describeJson(j));
        return *v;
    }
    static Json write(float v) { return v; }
};

template <> struct FieldTraits<std::string> {
    static std::string read(const Json& j, FieldContext&) {
        if (!j.is_string()) throw FieldError("a string", describeJson(j));
        return j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

template <int N> glm::vec<N, float> readVector(const Json& j) {
    const std::string expected = "an array of " + std::to_string(N) + " numbers";
    if (!j.is_array() || j.size() != N) throw FieldError(expected, describeJson(j));
    glm::vec<N, float> v(0.0f);
    for (int i = 0; i < N; ++i) {
        const std::optional<float> f = j[i].is_number() ? finiteFloat(j[i].get<double>()) : std::nullopt;
        if (!f) throw FieldError(expected + " (finite, within float range)", describeJson(j));
        v[i] = *f;
    }
    return v;
}

template <> struct FieldTraits<Vec2> {
    static Vec2 read(const Json& j, FieldContext&) { return readVector<2>(j); }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <> struct FieldTraits<Vec3> {
    static Vec3 read(const Json& j, FieldContext&) { return readVector<3>(j); }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E read(const Json& j, FieldContext&) {
        std::string expected = "one of";
        int i = 0;
        for (const char* name : EnumNames<E>::names) {
            if (j.is_string() && j.get<std::string>() == name) return static_cast<E>(i);
            expected += std::string(i == 0 ? " \"" : ", \"") + name + "\"";
            ++i;
        }
        throw FieldError(expected, describeJson(j));
    }
    static Json write(E v) { return EnumNames<E>::names[static_cast<int>(v)]; }
};

template <> struct FieldTraits<Ref<SceneObject>> {
    static Ref<SceneObject> read(const Json& j, FieldContext& ctx) {
        if (j.is_null()) return {};
        return ctx.object(referenceName(j, "@", "an object reference \"@name\""));
    }
    static Json write(const Ref<SceneObject>& v);
};

// A reference to a script of type T on an object.
template <class T>
struct FieldTraits<Ref<T>,
                   std::enable_if_t<!std::is_same_v<T, SceneObject> && std::is_base_of_v<Script, T>>> {
    static Ref<T> read(const Json& j, FieldContext& ctx) {
        if (j.is_null()) return {};
        const std::string_view path = referenceName(j, "@", "a script reference \"@name\"");
        T* const script = dynamic_cast<T*>(ctx.script(path, T::kTypeName));
        if (script == nullptr) return {};
        const Ref<SceneObject> owner = ctx.object(path);
        return owner.as<T>(script);
    }
    static Json write(const Ref<T>& v) {
        T* const s = v.get();
        return s == nullptr ? Json(nullptr) : Json(s->object().name());
    }
};

template <> struct FieldTraits<TemplateRef> {
    static TemplateRef read(const Json& j, FieldContext& ctx);
    static Json write(const TemplateRef& v) {
        return v.desc == nullptr ? Json(nullptr) : Json("template:" + v.name);
    }
};

template <> struct FieldTraits<const AudioClip*> {
    static const AudioClip* read(const Json& j, FieldContext& ctx);
    static Json write(const AudioClip* v) { return v == nullptr ? Json(nullptr) : Json("sound:" + v->name); }
};

template <> struct FieldTraits<const Texture*> {
    static const Texture* read(const Json& j, FieldContext& ctx);
    static Json write(const Texture* v) { return v == nullptr ? Json(nullptr) : Json("texture:" + v->name); }
};

template <> struct FieldTraits<GuiStyle*> {
    static GuiStyle* read(const Json& j, FieldContext& ctx);
    static Json write(const GuiStyle* v) { return v == nullptr ? Json(nullptr) : Json("style:" + v->name); }
};

// Components a script adds itself (never set from data); dumped as whether they are there.
template <> struct FieldTraits<Ref<AudioSource>> {
    static Ref<AudioSource> read(const Json& j, FieldContext&) {
        throw FieldError("nothing (set at run time)", describeJson(j));
    }
    static Json write(const Ref<AudioSource>& v) { return v.get() != nullptr; }
};

template <class T> struct FieldTraits<std::vector<T>> {
    static std::vector<T> read(const Json& j, FieldContext& ctx) {
        if (!j.is_array()) throw FieldError("an array", describeJson(j));
        std::vector<T> out;
        out.reserve(j.size());
        for (const Json& e : j)
            out.push_back(FieldTraits<T>::read(e, ctx));
        return out;
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v)
            out.push_back(FieldTraits<T>::write(e));
        return out;
    }
};
