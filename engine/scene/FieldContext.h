#pragma once
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"
#include "engine/scene/TemplateRef.h"

class SceneObject;
class Script;
struct AudioClip;
struct Texture;
struct GuiStyle;
struct ObjectDesc;

// A field value of the wrong shape: what was expected and what was found.
class FieldError : public std::runtime_error {
public:
    FieldError(const std::string& expected, const std::string& found)
        : std::runtime_error("expected " + expected + ", found " + found), expected(expected), found(found) {}
    std::string expected;
    std::string found;
};

// Resolves the references of field values ("@path", "template:", "sound:", …). The reader checks
// values with a context that resolves against the scene description only (the results are empty);
// the builder sets them with one that resolves to the objects it created.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    virtual Ref<SceneObject> object(std::string_view path) = 0;
    virtual Script* script(std::string_view path, std::string_view typeName) = 0;
    virtual TemplateRef objectTemplate(std::string_view name) = 0;
    virtual const AudioClip* sound(std::string_view name) = 0;
    virtual const Texture* texture(std::string_view name) = 0;
    virtual GuiStyle* style(std::string_view name) = 0;
};
