// The device locale as the platform's language names, and --language in place of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunProspector.h"
#include "engine/app/SystemLanguage.h"
#include "engine/core/LanguageNames.h"
#include "engine/platform/DesktopSystem.h"

namespace {

// An empty region means the locale gives none, and an empty name means no language name is
// expected for the locale.
struct LocaleCase {
    const char* language;
    const char* region;
    const char* name;
};

} // namespace

// Upper and lower case do not matter, as the EN and gb row shows. For Chinese a script written
// inside the language string, after either a hyphen or an underscore, outranks the region: zh with
// HK is Traditional, yet zh-Hans-HK is Simplified.
TEST(LanguageNames, LocalesMapToTheTableNamesByLanguageAndScriptOrRegion) {
    const LocaleCase cases[] = {
        {"tr", "TR", "Turkish"},
        {"en", "US", "English"},
        {"en", "", "English"},
        {"EN", "gb", "English"},
        {"pt", "BR", "Portuguese"},
        {"nb", "NO", "Norwegian"},
        {"nn", "", "Norwegian"},
        {"no", "", "Norwegian"},
        {"he", "IL", "Hebrew"},
        {"iw", "", "Hebrew"},
        {"fo", "", "Faroese"},
        {"eu", "ES", "Basque"},
        {"zh", "TW", "ChineseTraditional"},
        {"zh", "HK", "ChineseTraditional"},
        {"zh", "MO", "ChineseTraditional"},
        {"zh-Hant", "", "ChineseTraditional"},
        {"zh_Hant_SG", "", "ChineseTraditional"},
        {"zh", "CN", "ChineseSimplified"},
        {"zh", "SG", "ChineseSimplified"},
        {"zh", "", "ChineseSimplified"},
        {"zh-Hans-HK", "", "ChineseSimplified"},
        // Outside the table's 42 columns: a name of their own.
        {"hi", "IN", "Hindi"},
        {"sr", "RS", "SerboCroatian"},
        {"hr", "", "SerboCroatian"},
        // No name at all.
        {"sw", "KE", ""},
        {"C", "", ""},
        {"", "", ""},
    };
    // The message spells out the locale, since the assertion alone would not tell which row of the
    // table failed.
    for (const LocaleCase& c : cases)
        EXPECT_EQ(LanguageNames::nameOf(c.language, c.region), c.name) << c.language << "_" << c.region;
}

// A bare "Chinese" takes the Simplified tag, in step with nameOf, which reads zh without a region
// as Simplified. "Unknown" and a name that is in no table both give an empty tag, so callers
// cannot tell the two apart by the tag.
TEST(LanguageNames, NamesGiveTheTagTheirTextIsShapedIn) {
    const std::pair<const char*, const char*> cases[] = {
        {"Japanese", "ja"},
        {"Korean", "ko"},
        {"ChineseTraditional", "zh-Hant"},
        {"ChineseSimplified", "zh-Hans"},
        {"Chinese", "zh-Hans"},
        {"Norwegian", "nb"},
        {"Bulgarian", "bg"},
        {"Unknown", ""},
        {"Klingon", ""},
    };
    for (const auto& [name, tag] : cases)
        EXPECT_EQ(LanguageNames::tagOf(name), tag) << name;
}

// Swahili has no name, so the search passes over it and stops at French; German is not reached. A
// list that runs out, or is empty from the start, ends in "Unknown" and not in an empty string.
TEST(SystemLanguage, ThePreferenceListGivesItsFirstNamedLocaleOrUnknown) {
    const SystemLocale swahiliThenFrench[] = {{"sw", "KE"}, {"fr", ""}, {"de", "DE"}};
    // Hindi is outside the table's columns but still has a name, so it wins over the English after
    // it.
    const SystemLocale hindiThenEnglish[] = {{"hi", "IN"}, {"en", "US"}};
    const SystemLocale unnamed[] = {{"sw", ""}};
    EXPECT_EQ(SystemLanguage::fromLocales(swahiliThenFrench), "French");
    EXPECT_EQ(SystemLanguage::fromLocales(hindiThenEnglish), "Hindi");
    EXPECT_EQ(SystemLanguage::fromLocales(unnamed), "Unknown");
    EXPECT_EQ(SystemLanguage::fromLocales({}), "Unknown");
}

// A desktop's preferences: LANG first, then LANGUAGE's list, each without its encoding or modifier, and
// the "C" locale, which names no language, left out.
TEST(SystemLanguage, TheDesktopReadsLangThenLanguage) {
    // A null pointer stands for a variable that is not set; the locales are expected in this very
    // order.
    struct Case {
        const char* lang;
        const char* language;
        std::vector<std::pair<std::string, std::string>> locales;
    };
    // Empty entries are dropped: "" and "::" together give no locale at all.
    const Case cases[] = {
        {"pt_BR.UTF-8", nullptr, {{"pt", "BR"}}},
        {"de_DE.UTF-8@euro", "fr:en_GB", {{"de", "DE"}, {"fr", ""}, {"en", "GB"}}},
        {"C.UTF-8", "ja_JP", {{"ja", "JP"}}},
        {"C", nullptr, {}},
        {nullptr, "sv", {{"sv", ""}}},
        {nullptr, nullptr, {}},
        {"", "::", {}},
    };
    for (const Case& c : cases) {
        // Copied into pairs of strings, which the assertion can compare as a whole and print.
        std::vector<std::pair<std::string, std::string>> got;
        for (const SystemLocale& l : DesktopSystem::localesFrom(c.lang, c.language))
            got.emplace_back(l.language, l.country);
        // Prints (unset) for a null pointer, which keeps it distinct from the set but empty LANG
        // of the last row.
        EXPECT_EQ(got, c.locales) << (c.lang ? c.lang : "(unset)") << " / "
                                  << (c.language ? c.language : "(unset)");
    }
}

TEST(BlackBoxEngine, LanguageOptionSetsTheDeviceLanguageAndWarnsOfAnUnknownName) {
    using Json = nlohmann::json;
    // Runs one headless frame and parses the dump from standard output. The status check is an
    // EXPECT because a fatal assertion cannot be used in a function that returns a value; if the
    // output is not JSON, parse throws and ends the test.
    const auto run = [](const char* language) {
        const ProspectorRun r =
            runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain", "--frames", "1",
                           "--language", language, "--dump", "-"});
        EXPECT_EQ(r.status, 0) << r.err;
        return Json::parse(r.out);
    };
    // However the name is typed, the dump shows the table's own spelling and the log stays empty.
    for (const char* written : {"Turkish", "turkish", "TURKISH"}) {
        const Json turkish = run(written);
        EXPECT_EQ(turkish["language"], "Turkish") << written;
        EXPECT_EQ(turkish["log"], Json::array()) << written;
    }

    // An unknown name is kept as written, not replaced or refused; the run still exits with 0 and
    // logs a single warning.
    const Json typo = run("Turkis");
    EXPECT_EQ(typo["language"], "Turkis");
    // Fatal, because indexing a constant JSON array past its end is undefined.
    ASSERT_EQ(typo["log"].size(), 1u);
    EXPECT_EQ(typo["log"][0]["level"], "warning");
    EXPECT_NE(typo["log"][0]["text"].get<std::string>().find("\"Turkis\""), std::string::npos);
}
