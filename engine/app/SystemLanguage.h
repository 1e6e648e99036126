#pragma once
// The device's language as one of the platform's language names (engine/core/LanguageNames).
#include <SDL.h>

#include <string>
#include <string_view>

class SystemLanguage {
public:
    // The name of the first locale of an SDL preference list (ended by a null language) that has
    // one; "Unknown" when none has or there is no list.
    static std::string_view fromLocales(const SDL_Locale* locales);
    // The device's preferred locales now.
    static std::string current();
};
