#pragma once
// The platform's language names, the names the game's text table is keyed by ("English", "Turkish",
// "ChineseTraditional"...), and the language tags they stand for. Languages the table has no column for
// keep a name of their own ("Hindi", "SerboCroatian"); "Unknown" stands for no language at all.
#include <string_view>

class LanguageNames {
public:
    // The name of a locale: `language` is a tag such as "tr", "nb", "zh-Hant" or "zh_Hant_TW",
    // `region` a country code such as "TW" (may be empty). "" when the language has no name.
    static std::string_view nameOf(std::string_view language, std::string_view region);
    // The language tag of a name, for shaping text ("Japanese" "ja", "ChineseTraditional" "zh-Hant");
    // "" for "Unknown" and for a text that is no name.
    static std::string_view tagOf(std::string_view name);
    // The name written as `text` in any letter case ("japanese" "Japanese"); "" when it is no name.
    static std::string_view findName(std::string_view text);
    // A name by a number that stands for it in stored settings (1 and up, never renumbered), and back;
    // "" and 0 for none.
    static std::string_view storedName(int number);
    static int storedNumber(std::string_view name);
};
