// The text table: lookups by language and id, and the shipped columns themselves.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Singleton_Classes/Manager.h"
#include "Singleton_Classes/TopicTexts.h"
#include "TestScene.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/RunningScene.h"

namespace {

// Checks the text table from several sides: lookups made through a scene, the static lookup over
// columns built by hand, and the order, contents and glyphs of the shipped columns. Scene lookups
// set the system language and then hold a RunningScene scope round the Singleton call. Columns are
// addressed by number, and column 10, English, doubles as the list of ids, so one row index means
// the same text in each column. The last two tests need no scene: they lay texts out with the
// shipped fonts.
struct Lookup {
    const char* language;
    const char* id;
    const char* text;
};

std::string lookUpIn(Scene& scene, const char* language, const char* id) {
    scene.setSystemLanguage(language);
    // A named local, so the scope lasts until the returned string has been built from the text.
    const RunningScene::Scope running(scene);
    return std::string(Singleton<Manager>::Instance()->getString(id));
}

} // namespace

TEST(Manager, GetStringByLanguageAndId) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": []})");
    const Lookup cases[] = {
        {"Turkish", "Play Game", "Oyuna Basla"},
        {"Turkish", "Bonus", "Bonus"},
        {"Turkish", "Level Completed", "Bolum Tamamlandi"},
        {"ChineseTraditional", "Play Game", "玩遊戲"},
        {"Japanese", "Play Game", "ゲームをプレイ"},
        {"Afrikaans", "Exit", "Uitgang"},
        // A language without a column reads English, not the first column.
        {"Hindi", "Play Game", "Play Game"},
        {"SerboCroatian", "Exit", "Exit"},
        {"", "Exit", "Exit"},
        // Names are compared exactly.
        {"turkish", "Play Game", "Play Game"},
        // An id that is not in the table reads the first row.
        {"English", "Play game", "Main"},
        {"Turkish", "Play game", "Giris"},
        {"English", "", "Main"},
    };
    // One scene serves all the cases, so an answer kept from the previous language would show up
    // here as a mismatch.
    for (const Lookup& c : cases)
        EXPECT_EQ(lookUpIn(*scene, c.language, c.id), c.text) << c.language << " / " << c.id;
}

TEST(Manager, EnglishLikeLanguagesGiveEveryIdItselfAndBothChineseNamesAgree) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": []})");
    for (const std::string_view id : Manager::column(10)) {
        // These five have columns of their own, so the test speaks of their contents and not just
        // of the English fallback. Passing id.data() as a C string needs each view to end at a
        // terminating null.
        for (const char* language : {"English", "Unknown", "Hebrew", "Arabic", "Faroese"})
            EXPECT_EQ(lookUpIn(*scene, language, id.data()), id) << language;
        EXPECT_EQ(lookUpIn(*scene, "Chinese", id.data()), lookUpIn(*scene, "ChineseSimplified", id.data()));
    }
}

TEST(Manager, AnEmptyEntryFallsBackToEnglishForThatRowAlone) {
    const Manager::Column& ids = Manager::column(10);
    // A copy, so blanking a row leaves the shipped table as it is for the other tests.
    Manager::Column patchy = Manager::column(35); // Turkish
    patchy[15] = "";
    // Columns and codes run in parallel: "Turkish" at index 1 of codes selects patchy at index 1
    // of columns.
    const Manager::Column* const columns[] = {&ids, &patchy};
    const std::string_view codes[] = {"English", "Turkish"};
    // "Play Game" is row 15 of ids; patchy is empty there, so the English text comes back, while
    // the next two rows still answer in Turkish.
    EXPECT_EQ(Manager::lookUp(columns, codes, ids, "Turkish", "Play Game"), "Play Game");
    EXPECT_EQ(Manager::lookUp(columns, codes, ids, "Turkish", "How To Play?"), "Nasil Oynanir?");
    EXPECT_EQ(Manager::lookUp(columns, codes, ids, "Turkish", "Calibration"), "Kalibrasyon");
}

TEST(Manager, TheTableHas42ColumnsOf32TextsInTheirOrderWithTheirPlayGameEntries) {
    // The position in this list is the column number, which other tests use directly: 10 is
    // English, 21 Japanese, 35 Turkish.
    const std::pair<const char*, const char*> expected[] = {
        {"Afrikaans", "Speel spel"},
        {"Arabic", "Play Game"},
        {"Basque", "Play jokoa"},
        {"Belarusian", "Гуляць гульні"},
        {"Bulgarian", "Възпроизвеждане на играта"},
        {"Catalan", "La manera de joc"},
        {"Chinese", "玩游戏"},
        {"Czech", "Hrát hru"},
        {"Danish", "Play Spil"},
        {"Dutch", "Play Game"},
        {"English", "Play Game"},
        {"Estonian", "Play Game"},
        {"Faroese", "Play Game"},
        {"Finnish", "Play Game"},
        {"French", "Jouer le jeu"},
        {"German", "Play Game"},
        {"Greek", "Το Παιχνίδι"},
        {"Hebrew", "Play Game"},
        {"Icelandic", "Spila leik"},
        {"Indonesian", "Play Game"},
        {"Italian", "Gioco"},
        {"Japanese", "ゲームをプレイ"},
        {"Korean", "게임을 재생합니다"},
        {"Latvian", "Spēlēt spēli"},
        {"Lithuanian", "Žaisti"},
        {"Norwegian", "Spill Game"},
        {"Polish", "Zagraj w grę"},
        {"Portuguese", "O jogo"},
        {"Romanian", "Joaca jocuri"},
        {"Russian", "Играть игры"},
        {"Slovak", "Hrať hru"},
        {"Slovenian", "Igrajte igro"},
        {"Spanish", "El modo de juego"},
        {"Swedish", "Spela spel"},
        {"Thai", "เล่นเกม"},
        {"Turkish", "Oyuna Basla"},
        {"Ukrainian", "Грати гри"},
        {"Vietnamese", "Chơi Game"},
        {"ChineseSimplified", "玩游戏"},
        {"ChineseTraditional", "玩遊戲"},
        {"Hungarian", "Play Game"},
        {"Unknown", "Play Game"},
    };
    // Fatal on a mismatch, because the loop below indexes expected up to kLanguages.
    ASSERT_EQ(std::size(expected), Manager::kLanguages);
    const size_t playGame = 15;
    ASSERT_EQ(Manager::column(10)[playGame], "Play Game");
    for (size_t i = 0; i < Manager::kLanguages; ++i) {
        const auto& [code, play] = expected[i];
        EXPECT_EQ(Manager::languageCodes()[i], code) << i;
        EXPECT_EQ(Manager::column(i)[playGame], play) << code;
        // An empty entry would read as English in a lookup and so hide a missing translation.
        for (size_t row = 0; row < Manager::kTexts; ++row)
            EXPECT_FALSE(Manager::column(i)[row].empty()) << code << " row " << row;
    }
    // The cast matters where char is signed: a UTF-8 byte such as 0xC5 would be negative there and
    // pass as less than 0x80.
    for (const std::string_view text : Manager::column(35))
        for (const char ch : text)
            EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << "Turkish \"" << text << "\" is plain ASCII";
}

TEST(Manager, EveryTextOfEveryColumnAndTopicFileLaysOutWithTheShippedFontsWithoutAMissingGlyph) {
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace* const primary = fonts.face("default");
    ASSERT_NE(primary, nullptr);
    const TextBox box{Rect{0, 0, 320, 200}, TextAnchor::MiddleCenter, nullptr, true};
    size_t laidOut = 0;
    const auto layOut = [&](std::string_view language, std::string_view text) {
        // The count of missing glyphs runs on over the library's life, so comparing it before and
        // after names the text at fault.
        const size_t before = fonts.missingGlyphs();
        laidOut += TextLayout::layout(fonts, *primary, text, 24, box).size();
        EXPECT_EQ(fonts.missingGlyphs(), before) << language << ": " << text;
    };
    for (size_t i = 0; i < Manager::kLanguages; ++i)
        for (const std::string_view text : Manager::column(i))
            layOut(Manager::languageCodes()[i], text);
    TopicTexts topics;
    topics.load(assets);
    for (const auto& [id, row] : topics.rows())
        for (const auto& [language, text] : row)
            layOut(language, text);
    // Guards against an empty pass: a layout that placed nothing would miss no glyph either.
    EXPECT_GT(laidOut, Manager::kLanguages * Manager::kTexts);
    for (const char* symbols : {"0123456789 X = + : ✔", "12 X 5 = 60", "=1280"})
        TextLayout::layout(fonts, *primary, symbols, 24, box);
    EXPECT_EQ(fonts.missingGlyphs(), 0u);
}

TEST(Manager, HanCharactersTakeTheFormsOfTheLanguageTheyAreShapedIn) {
    const AssetLibrary assets(PROSPECTOR_SOURCE_DIR);
    FontLibrary fonts(assets);
    FontFace& primary = *fonts.face("default");
    const TextBox box{Rect{0, 0, 2000, 100}};
    const auto glyphs = [&](std::string_view tag, std::string_view text) {
        // Set on each call, so a result does not depend on which language was shaped before it.
        fonts.setLanguage(tag);
        std::vector<unsigned> ids;
        for (const PlacedGlyph& g : TextLayout::layout(fonts, primary, text, 24, box))
            ids.push_back(g.glyph);
        return ids;
    };
    // Many texts may look alike under both tags, so one that differs is enough.
    int differing = 0;
    for (const std::string_view text : Manager::column(21)) // Japanese
        differing += glyphs("ja", text) != glyphs("zh-Hans", text) ? 1 : 0;
    EXPECT_GT(differing, 0) << "the shipped CJK face keeps its Japanese forms";
    // The control: Latin letters keep their glyphs whatever the tag.
    EXPECT_EQ(glyphs("", "Gold"), glyphs("ja", "Gold"));
}
