/*
 * Turns locale tags into language names and back, and names into the numbers used by stored
 * settings. A locale is first split into lower-case parts; Chinese is then decided by script or
 * region and other languages are looked up in kNames. The reverse lookups walk the same table,
 * with the Chinese names handled beside it. Searches are linear and the first match wins, so the
 * order of rows matters. Returned views point at string literals and stay valid for the whole run.
 */
#include "engine/core/LanguageNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Several codes may share a name: "he" and "iw" both give "Hebrew". The way back takes the first
// row, so "Norwegian" gives "nb" and "SerboCroatian" gives "sr".
struct LanguageName {
    std::string_view code; // ISO 639 primary subtag, lower case
    std::string_view name;
};

// Chinese is decided by its script or region, below.
constexpr std::array kNames = {
    LanguageName{"af", "Afrikaans"},     LanguageName{"ar", "Arabic"},
    LanguageName{"eu", "Basque"},        LanguageName{"be", "Belarusian"},
    LanguageName{"bg", "Bulgarian"},     LanguageName{"ca", "Catalan"},
    LanguageName{"cs", "Czech"},         LanguageName{"da", "Danish"},
    LanguageName{"nl", "Dutch"},         LanguageName{"en", "English"},
    LanguageName{"et", "Estonian"},      LanguageName{"fo", "Faroese"},
    LanguageName{"fi", "Finnish"},       LanguageName{"fr", "French"},
    LanguageName{"de", "German"},        LanguageName{"el", "Greek"},
    LanguageName{"he", "Hebrew"},        LanguageName{"iw", "Hebrew"},
    LanguageName{"is", "Icelandic"},     LanguageName{"id", "Indonesian"},
    LanguageName{"in", "Indonesian"},    LanguageName{"it", "Italian"},
    LanguageName{"ja", "Japanese"},      LanguageName{"ko", "Korean"},
    LanguageName{"lv", "Latvian"},       LanguageName{"lt", "Lithuanian"},
    LanguageName{"nb", "Norwegian"},     LanguageName{"nn", "Norwegian"},
    LanguageName{"no", "Norwegian"},     LanguageName{"pl", "Polish"},
    LanguageName{"pt", "Portuguese"},    LanguageName{"ro", "Romanian"},
    LanguageName{"ru", "Russian"},       LanguageName{"sk", "Slovak"},
    LanguageName{"sl", "Slovenian"},     LanguageName{"es", "Spanish"},
    LanguageName{"sv", "Swedish"},       LanguageName{"th", "Thai"},
    LanguageName{"tr", "Turkish"},       LanguageName{"uk", "Ukrainian"},
    LanguageName{"vi", "Vietnamese"},    LanguageName{"hu", "Hungarian"},
    LanguageName{"hi", "Hindi"},         LanguageName{"sr", "SerboCroatian"},
    LanguageName{"hr", "SerboCroatian"}, LanguageName{"bs", "SerboCroatian"},
    LanguageName{"sh", "SerboCroatian"},
};
constexpr std::array<std::string_view, 4> kOtherNames = {"Chinese", "ChineseSimplified", "ChineseTraditional",
                                                         "Unknown"};
// Lower case, because the region compared with them has been through lower().
constexpr std::array<std::string_view, 3> kTraditionalRegions = {"tw", "hk", "mo"};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters: std::tolower is undefined for a negative char other than EOF, which bytes
    // of non-ASCII text can be.
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool isSeparator(char c) {
    return c == '-' || c == '_';
}

// Splits "zh-Hant-TW" (or with underscores) into its primary subtag, script and region.
struct Tag {
    std::string primary;
    std::string script;
    std::string region;
};

Tag parse(std::string_view language, std::string_view region) {
    Tag tag;
    // Set before the tag is split, so a region passed separately wins over one inside the tag.
    tag.region = lower(region);
    size_t start = 0;
    // With <=, an empty language still makes one pass and gives an empty primary subtag. After the
    // last part, start is size + 1 and the loop ends.
    for (bool first = true; start <= language.size(); first = false) {
        size_t end = start;
        while (end < language.size() && !isSeparator(language[end]))
            ++end;
        const std::string part = lower(language.substr(start, end - start));
        // Later parts are told apart by length: four characters are a script, two or three a
        // region, and other lengths are ignored. "zh_Hant_TW" gives "zh", "hant" and "tw".
        if (first)
            tag.primary = part;
        else if (part.size() == 4)
            tag.script = part;
        else if (tag.region.empty() && (part.size() == 2 || part.size() == 3))
            tag.region = part;
        start = end + 1;
    }
    return tag;
}

bool contains(const auto& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

} // namespace

std::string_view LanguageNames::nameOf(std::string_view language, std::string_view region) {
    const Tag tag = parse(language, region);
    if (tag.primary == "zh") {
        if (tag.script == "hant") return "ChineseTraditional";
        // A script outranks the region: "zh" with "TW" is traditional, but "zh-Hans" with "TW" is
        // simplified, as is "zh" alone.
        if (tag.script.empty() && contains(kTraditionalRegions, tag.region)) return "ChineseTraditional";
        return "ChineseSimplified";
    }
    for (const LanguageName& n : kNames)
        if (n.code == tag.primary) return n.name;
    return "";
}

std::string_view LanguageNames::findName(std::string_view text) {
    const std::string wanted = lower(text);
    // Returns the table's own spelling, never a view of the local lower-case copy, which dies with
    // the call.
    for (const std::string_view other : kOtherNames)
        if (lower(other) == wanted) return other;
    for (const LanguageName& n : kNames)
        if (lower(n.name) == wanted) return n.name;
    return "";
}

// Letter case must match exactly here, unlike in findName.
std::string_view LanguageNames::tagOf(std::string_view name) {
    if (name == "ChineseTraditional") return "zh-Hant";
    if (name == "Chinese" || name == "ChineseSimplified") return "zh-Hans";
    for (const LanguageName& n : kNames)
        if (n.name == name) return n.code;
    return "";
}

// The names as stored settings number them: element i is number i + 1. They are the names of kNames
// in order, then the other names but "Unknown", so both tables are only ever appended to.
const std::vector<std::string_view>& storedNames() {
    // Built once, on the first call. A repeated name takes no number: "iw" adds nothing after
    // "he", so "Hebrew" is 17 and "Icelandic" 18.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const LanguageName& n : kNames)
            if (!contains(all, n.name)) all.push_back(n.name);
        for (const std::string_view other : kOtherNames)
            if (other != "Unknown") all.push_back(other);
        return all;
    }();
    return names;
}

std::string_view LanguageNames::storedName(int number) {
    const std::vector<std::string_view>& names = storedNames();
    return number >= 1 && size_t(number) <= names.size() ? names[size_t(number) - 1] : std::string_view();
}

int LanguageNames::storedNumber(std::string_view name) {
    const std::vector<std::string_view>& names = storedNames();
    const auto it = std::find(names.begin(), names.end(), name);
    // Counting from 1 leaves 0 free for names not in the list, "Unknown" among them.
    return it == names.end() ? 0 : int(it - names.begin()) + 1;
}
