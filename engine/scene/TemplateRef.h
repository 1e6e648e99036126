#pragma once
#include <string_view>

struct ObjectDesc;

// An object template by name, as a field holds it. The name is the asset library's, and lives as long
// as the template does.
struct TemplateRef {
    const ObjectDesc* desc = nullptr;
    std::string_view name;
    explicit operator bool() const { return desc != nullptr; }
};
