#pragma once
// Script classes by name. A game class registers itself in its .cpp with REGISTER_SCRIPT(Name).
#include <memory>
#include <string_view>
#include <type_traits>

#include "engine/scene/ScriptClass.h"

class ScriptRegistry {
public:
    static const ScriptClass* find(std::string_view name);
    static bool add(std::unique_ptr<ScriptClass> cls);

    template <class C> static bool add() {
        auto cls = std::make_unique<ScriptClass>();
        cls->name = C::kTypeName;
        // &C::f names Script::f, of type void (Script::*)(), unless some class from C up declares its own.
        cls->hasFrameStep = !std::is_same_v<decltype(&C::frameStep), void (Script::*)()>;
        cls->hasPhysicsStep = !std::is_same_v<decltype(&C::physicsStep), void (Script::*)()>;
        cls->hasGuiPass = !std::is_same_v<decltype(&C::guiPass), void (Script::*)()>;
        if constexpr (requires { C::kRunsWhilePaused; }) cls->runsWhilePaused = C::kRunsWhilePaused;
        cls->create = [] { return std::make_unique<C>(); };
        cls->renew = [](Script& s) noexcept {
            C& c = static_cast<C&>(s);
            c.~C();
            new (&c) C();
        };
        FieldTable<C> table(*cls);
        C::describe(table);
        return add(std::move(cls));
    }
};

// Inside a script class body: its name as scene data and lookups by kind use it.
#define SCRIPT_CLASS(Name)                                                                                   \
public:                                                                                                      \
    static constexpr const char* kTypeName = #Name;                                                          \
    const char* typeName() const override {                                                                  \
        return kTypeName;                                                                                    \
    }

#define REGISTER_SCRIPT(Name)                                                                                \
    [[maybe_unused]] static const bool registered_##Name = ScriptRegistry::add<Name>()
