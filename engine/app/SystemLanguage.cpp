/*
 * Walks the locales in order of preference until one maps to a known language name.
 */
#include "engine/app/SystemLanguage.h"

#include "engine/core/LanguageNames.h"

std::string_view SystemLanguage::fromLocales(const SDL_Locale* locales) {
    for (const SDL_Locale* l = locales; l != nullptr && l->language != nullptr; ++l) {
        const std::string_view name =
            LanguageNames::nameOf(l->language, l->country == nullptr ? "" : l->country);
        if (!name.empty()) return name;
    }
    return "Unknown";
}

std::string SystemLanguage::current() {
    SDL_Locale* const locales = SDL_GetPreferredLocales();
    // The name is copied into a string before the list is freed; a null list gives "Unknown".
    const std::string name(fromLocales(locales));
    SDL_free(locales);
    return name;
}
