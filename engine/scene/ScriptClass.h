#pragma once
// A script class as the engine knows it: its name, a factory, its field table and its messages.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/FieldTraits.h"

class Script;

struct FieldInfo {
    std::string name;
    bool readOnly = false; // private: listed for dumps and tests, never set from data
    std::function<void(Script&, const Json&, FieldContext&)> read;
    std::function<void(const Json&, FieldContext&)> check;
    std::function<void(const Script&, Json&)> write;

    // The field's value in `script`, as the state dump shows it.
    Json value(const Script& script) const;
};

struct MessageHandler {
    std::string name;
    std::function<void(Script&)> call;
};

struct ScriptClass {
    std::string name;
    // The script classes this one derives from, nearest first (filled by FieldTable::inherit).
    std::vector<std::string> bases;
    std::function<std::unique_ptr<Script>()> create;
    // Ends the script and makes a fresh one of this class in its place (pooled objects reuse theirs).
    void (*renew)(Script&) = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MessageHandler> messages;
    // Whether the class (or a class between it and Script) has its own of these callbacks; the frame
    // loop skips the empty ones of Script.
    bool hasFrameStep = true;
    bool hasPhysicsStep = true;
    bool hasGuiPass = true;
    // Whether its frame steps and GUI passes go on while the scene is paused (a pause menu's do); the
    // class says so with `static constexpr bool kRunsWhilePaused = true;`.
    bool runsWhilePaused = false;

    const FieldInfo* findField(std::string_view fieldName) const;
    const MessageHandler* findMessage(std::string_view messageName) const;
    // True for this class and for every class it derives from.
    bool isA(std::string_view className) const;
};

// Declares the fields and messages of script class C; used inside C's static describe().
// A derived script class starts its describe() with inherit<Base>(): it then has the base's fields and
// messages as well, and a field or message it declares under the same name takes the base's place.
template <class C> class FieldTable {
public:
    explicit FieldTable(ScriptClass& cls) : cls_(cls) {}

    template <class Base> FieldTable& inherit() {
        static_assert(std::is_base_of_v<Base, C> && !std::is_same_v<Base, C>,
                      "inherit<Base>() takes a base class of the described class");
        cls_.bases.push_back(Base::kTypeName);
        FieldTable<Base> base(cls_);
        Base::describe(base);
        return *this;
    }

    template <class M> FieldTable& field(const char* name, M C::*member) {
        add<M>(name, member, false);
        return *this;
    }
    template <class M> FieldTable& readOnly(const char* name, M C::*member) {
        add<M>(name, member, true);
        return *this;
    }
    FieldTable& message(const char* name, void (C::*handler)()) {
        MessageHandler entry{name, [handler](Script& s) { (static_cast<C&>(s).*handler)(); }};
        if (MessageHandler* same = find(cls_.messages, name))
            *same = std::move(entry);
        else
            cls_.messages.push_back(std::move(entry));
        return *this;
    }

private:
    template <class M> void add(const char* name, M C::*member, bool isReadOnly) {
        FieldInfo info;
        info.name = name;
        info.readOnly = isReadOnly;
        info.read = [member](Script& s, const Json& j, FieldContext& ctx) {
            static_cast<C&>(s).*member = FieldTraits<M>::read(j, ctx);
        };
        info.check = [](const Json& j, FieldContext& ctx) { (void)FieldTraits<M>::read(j, ctx); };
        info.write = [member](const Script& s, Json& out) {
            FieldTraits<M>::write(out, static_cast<const C&>(s).*member);
        };
        if (FieldInfo* same = find(cls_.fields, name))
            *same = std::move(info);
        else
            cls_.fields.push_back(std::move(info));
    }
    template <class Entry> static Entry* find(std::vector<Entry>& entries, std::string_view name) {
        for (Entry& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
    ScriptClass& cls_;
};
