#pragma once
// How each field type is read from scene data and written to the state dump.
// Every script's field table instantiates these, so this header sees only the declarations of the
// JSON type: the values are taken apart and put together in FieldTraits.cpp, and the templates below
// reach them through the small functions declared here.
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/scene/FieldContext.h"
#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

struct AudioClip;
class AudioSource;
struct GuiStyle;
class SceneObject;
class Script;
struct Texture;

using Json = nlohmann::json;

// Names of an enum's values in order, for enum fields: specialise with `static constexpr const char*
// names[]`.
template <class E> struct EnumNames;

std::string describeJson(const Json& j);
// The name after a reference prefix ("template:gold" → "gold"); throws FieldError otherwise.
std::string_view referenceName(const Json& j, std::string_view prefix, const char* what);

// The pieces the templates below are made of.
// The index of the name `j` holds among `names`; throws FieldError listing them otherwise.
int readEnumIndex(const Json& j, const char* const* names, size_t count);
// The path of a script reference "@path", or nothing for null; throws FieldError otherwise.
std::optional<std::string_view> readScriptPath(const Json& j);
// The number of elements of an array; throws FieldError for anything else.
size_t readArraySize(const Json& j);
const Json& arrayElement(const Json& j, size_t index);
void writeText(Json& out, const char* text);
// The name of the script's object, or null without a script.
void writeScriptOwner(Json& out, const Script* script);
void writeEmptyArray(Json& out);
Json& appendElement(Json& out);

template <class T, class Enable = void> struct FieldTraits;

template <> struct FieldTraits<bool> {
    static bool read(const Json& j, FieldContext& ctx);
    static void write(Json& out, bool v);
};

template <> struct FieldTraits<int> {
    static int read(const Json& j, FieldContext& ctx);
    static void write(Json& out, int v);
};

template <> struct FieldTraits<float> {
    static float read(const Json& j, FieldContext& ctx);
    static void write(Json& out, float v);
};

template <> struct FieldTraits<std::string> {
    static std::string read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const std::string& v);
};

template <> struct FieldTraits<Vec2> {
    static Vec2 read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const Vec2& v);
};

template <> struct FieldTraits<Vec3> {
    static Vec3 read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const Vec3& v);
};

template <class E> struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E read(const Json& j, FieldContext&) {
        return static_cast<E>(readEnumIndex(j, EnumNames<E>::names, std::size(EnumNames<E>::names)));
    }
    static void write(Json& out, E v) { writeText(out, EnumNames<E>::names[static_cast<int>(v)]); }
};

template <> struct FieldTraits<Ref<SceneObject>> {
    static Ref<SceneObject> read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const Ref<SceneObject>& v);
};

// A reference to a script of type T on an object.
template <class T>
struct FieldTraits<Ref<T>,
                   std::enable_if_t<!std::is_same_v<T, SceneObject> && std::is_base_of_v<Script, T>>> {
    static Ref<T> read(const Json& j, FieldContext& ctx) {
        const std::optional<std::string_view> path = readScriptPath(j);
        if (!path) return {};
        T* const script = dynamic_cast<T*>(ctx.script(*path, T::kTypeName));
        if (script == nullptr) return {};
        const Ref<SceneObject> owner = ctx.object(*path);
        return owner.as<T>(script);
    }
    static void write(Json& out, const Ref<T>& v) { writeScriptOwner(out, v.get()); }
};

template <> struct FieldTraits<TemplateRef> {
    static TemplateRef read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const TemplateRef& v);
};

template <> struct FieldTraits<const AudioClip*> {
    static const AudioClip* read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const AudioClip* v);
};

template <> struct FieldTraits<const Texture*> {
    static const Texture* read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const Texture* v);
};

template <> struct FieldTraits<GuiStyle*> {
    static GuiStyle* read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const GuiStyle* v);
};

// Components a script adds itself (never set from data); dumped as whether they are there.
template <> struct FieldTraits<Ref<AudioSource>> {
    static Ref<AudioSource> read(const Json& j, FieldContext& ctx);
    static void write(Json& out, const Ref<AudioSource>& v);
};

template <class T> struct FieldTraits<std::vector<T>> {
    static std::vector<T> read(const Json& j, FieldContext& ctx) {
        const size_t size = readArraySize(j);
        std::vector<T> out;
        out.reserve(size);
        for (size_t i = 0; i < size; ++i)
            out.push_back(FieldTraits<T>::read(arrayElement(j, i), ctx));
        return out;
    }
    static void write(Json& out, const std::vector<T>& v) {
        writeEmptyArray(out);
        for (const T& e : v)
            FieldTraits<T>::write(appendElement(out), e);
    }
};
