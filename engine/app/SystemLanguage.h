#pragma once
// The device's language as one of the platform's language names (engine/core/LanguageNames).
#include <span>
#include <string>
#include <string_view>

#include "engine/core/System.h"

class SystemLanguage {
public:
    // The name of the first locale of a preference list that has one; "Unknown" when none has.
    static std::string_view fromLocales(std::span<const SystemLocale> locales);
    // The device's preferred locales now.
    static std::string current();
};
