/*
 * Walks the preferred locales in order, passing over those LanguageNames has no name for, so an
 * unknown first choice still yields the second.
 */
#include "engine/app/SystemLanguage.h"

#include "engine/core/LanguageNames.h"

std::string_view SystemLanguage::fromLocales(std::span<const SystemLocale> locales) {
    for (const SystemLocale& l : locales) {
        const std::string_view name = LanguageNames::nameOf(l.language, l.country);
        if (!name.empty()) return name;
    }
    return "Unknown";
}

std::string SystemLanguage::current() {
    return std::string(fromLocales(System::preferredLocales()));
}
