#pragma once
// A script class as the engine knows it: its name, a factory, its field table and its messages.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/FieldTraits.h"

class Script;

struct FieldInfo {
    std::string name;
    bool readOnly = false; // private: listed for dumps and tests, never set from data
    std::function<void(Script&, const Json&, FieldContext&)> read;
    std::function<void(const Json&, FieldContext&)> check;
    std::function<Json(const Script&)> write;
};

struct MessageHandler {
    std::string name;
    std::function<void(Script&)> call;
};

struct ScriptClass {
    std::string name;
    std::function<std::unique_ptr<Script>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MessageHandler> messages;

    const FieldInfo* findField(std::string_view fieldName) const;
    const MessageHandler* findMessage(std::string_view messageName) const;
};

// Declares the fields and messages of script class C; used inside C's static describe().
template <class C> class FieldTable {
public:
    explicit FieldTable(ScriptClass& cls) : cls_(cls) {}

    template <class M> FieldTable& field(const char* name, M C::*member) {
        add<M>(name, member, false);
        return *this;
    }
    template <class M> FieldTable& readOnly(const char* name, M C::*member) {
        add<M>(name, member, true);
        return *this;
    }
    FieldTable& message(const char* name, void (C::*handler)()) {
        cls_.messages.push_back(
            MessageHandler{name, [handler](Script& s) { (static_cast<C&>(s).*handler)(); }});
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
        info.write = [member](const Script& s) {
            return FieldTraits<M>::write(static_cast<const C&>(s).*member);
        };
        cls_.fields.push_back(std::move(info));
    }
    ScriptClass& cls_;
};
