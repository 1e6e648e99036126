#pragma once
#include <string>

struct ObjectDesc;

// An object template by name, as a field holds it.
struct TemplateRef {
    const ObjectDesc* desc = nullptr;
    std::string name;
    explicit operator bool() const { return desc != nullptr; }
};
