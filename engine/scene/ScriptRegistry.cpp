/*
 * Keeps script classes by name and answers lookups of their fields, messages and ancestry.
 */
#include "engine/scene/ScriptRegistry.h"

#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace {
std::map<std::string, std::unique_ptr<ScriptClass>, std::less<>>& classes() {
    // Built on first call, because registrations run from static initialisers in other source
    // files, whose order is not fixed.
    static std::map<std::string, std::unique_ptr<ScriptClass>, std::less<>> map;
    return map;
}
} // namespace

const ScriptClass* ScriptRegistry::find(std::string_view name) {
    const auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second.get();
}

bool ScriptRegistry::add(std::unique_ptr<ScriptClass> cls) {
    const std::string name = cls->name;
    // A second class under the same name replaces and destroys the first, leaving earlier pointers
    // from find() dangling.
    classes()[name] = std::move(cls);
    return true;
}

Json FieldInfo::value(const Script& script) const {
    Json out;
    write(script, out);
    return out;
}

const FieldInfo* ScriptClass::findField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MessageHandler* ScriptClass::findMessage(std::string_view messageName) const {
    for (const MessageHandler& m : messages)
        if (m.name == messageName) return &m;
    return nullptr;
}

bool ScriptClass::isA(std::string_view className) const {
    if (name == className) return true;
    // One flat pass suffices: inherit() also runs the base's describe(), so C over B over A lists
    // B, A.
    for (const std::string& b : bases)
        if (b == className) return true;
    return false;
}
