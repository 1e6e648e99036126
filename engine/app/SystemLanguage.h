#pragma once
// The device's language as one of the platform's language names, the names the game's text table
// is keyed by ("English", "Turkish", "ChineseTraditional"...). Languages the table has no column for
// keep a name of their own ("Hindi", "SerboCroatian"); no usable locale at all is "Unknown".
#include <SDL.h>

#include <string>
#include <string_view>

class SystemLanguage {
public:
    // The name of a locale: `language` is a tag such as "tr", "nb", "zh-Hant" or "zh_Hant_TW",
    // `region` a country code such as "TW" (may be empty). "" when the language has no name.
    static std::string_view nameOf(std::string_view language, std::string_view region);
    // The name of the first locale of an SDL preference list (ended by a null language) that has
    // one; "Unknown" when none has or there is no list.
    static std::string_view fromLocales(const SDL_Locale* locales);
    // The device's preferred locales now.
    static std::string current();
    // Whether `name` is one of the names above.
    static bool isName(std::string_view name);
};
