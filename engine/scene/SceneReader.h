#pragma once
// Reads scene and template files into checked descriptions. Every error is one message:
// file, object path, field, what was expected and what was found.
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/scene/ObjectDesc.h"

class AssetLibrary;

class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SceneReader {
public:
    static FileDesc readScene(AssetLibrary& assets, std::string_view name);
    static FileDesc readTemplate(AssetLibrary& assets, std::string_view name);
    // Reads from text; `file` names it in messages.
    static FileDesc readText(AssetLibrary& assets, const std::string& text, const std::string& file,
                             bool isTemplate);
};

// Finds the object a reference path names: in a scene from its top-level objects ("a/b"), in a
// template from the root's children, "." being the root itself.
const ObjectDesc* findDescByPath(const FileDesc& file, std::string_view path);
