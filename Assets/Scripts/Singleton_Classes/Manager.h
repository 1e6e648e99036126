#pragma once
// The words and phrases of the menus and result screens in 42 languages. A text's id is its English
// wording: getString("Play Game") on a device set to Turkish gives "Oyuna Basla".
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "Singleton_Classes/Singleton.h"
#include "Singleton_Classes/TopicTexts.h"

class Manager : public Singleton<Manager> {
    SCRIPT_CLASS(Manager)
public:
    static constexpr size_t kLanguages = 42;
    static constexpr size_t kTexts = 32;
    using Column = std::array<std::string_view, kTexts>;

    std::string message;
    bool adWatched = false;

    Manager();
    static void describe(FieldTable<Manager>& t);
    // The topic files are read as the table is made, not at the first lookup of one of their ids (in
    // the middle of a level, when its results show).
    void created() override;

    // The text with id `s_id` (its English wording) in the device's system language, asked afresh on
    // every call: from the shipped table, else from the topic files (Assets/Texts). An unknown language
    // gives English, an id found in neither the first row ("Main").
    std::string_view getString(std::string_view s_id) const;
    // The same in the language named `language` (a code of languageCodes()), whatever the device's.
    std::string_view getStringIn(std::string_view s_id, std::string_view language) const;
    // Rewarded adverts have no provider in this game: nothing happens.
    void ShowRewardedAd() {}

    // The lookup behind getString over any table: the column whose code is `language` (the ids'
    // column when none is), the row whose id is `s_id` (row 0 when none is); an empty entry gives the
    // id itself. The last match wins in both scans.
    static std::string_view lookUp(std::span<const Column* const> columns,
                                   std::span<const std::string_view> codes, const Column& ids,
                                   std::string_view language, std::string_view s_id);

    // The shipped table: the language codes in column order, and column `index` of them.
    static const std::array<std::string_view, kLanguages>& languageCodes();
    static const Column& column(size_t index);

private:
    static const std::array<const Column*, kLanguages>& columns();
    // The topic files, read when the table is made (or at its first lookup, before that).
    const TopicTexts& topicTexts() const;

    mutable std::optional<TopicTexts> topics_;

    std::array<const Column*, kLanguages> arraysofLang;
    std::array<std::string_view, kLanguages> lang_code;

    static const Column Afrikaans_lang;
    static const Column Arabic_lang;
    static const Column Basque_lang;
    static const Column Belarusian_lang;
    static const Column Bulgarian_lang;
    static const Column Catalan_lang;
    static const Column Chinese_lang;
    static const Column Czech_lang;
    static const Column Danish_lang;
    static const Column Dutch_lang;
    static const Column English_lang;
    static const Column Estonian_lang;
    static const Column Faroese_lang;
    static const Column Finnish_lang;
    static const Column French_lang;
    static const Column German_lang;
    static const Column Greek_lang;
    static const Column Hebrew_lang;
    static const Column Icelandic_lang;
    static const Column Indonesian_lang;
    static const Column Italian_lang;
    static const Column Japanese_lang;
    static const Column Korean_lang;
    static const Column Latvian_lang;
    static const Column Lithuanian_lang;
    static const Column Norwegian_lang;
    static const Column Polish_lang;
    static const Column Portuguese_lang;
    static const Column Romanian_lang;
    static const Column Russian_lang;
    static const Column Slovak_lang;
    static const Column Slovenian_lang;
    static const Column Spanish_lang;
    static const Column Swedish_lang;
    static const Column Thai_lang;
    static const Column Turkish_lang;
    static const Column Ukrainian_lang;
    static const Column Vietnamese_lang;
    static const Column ChineseSimplified_lang;
    static const Column ChineseTraditional_lang;
    static const Column Hungarian_lang;
    static const Column Unknown_lang;
};
