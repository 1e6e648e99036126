// The topic files of texts added after the shipped table: complete in every language and looked up by
// getString like the table's own rows (the font test of game_manager_test lays them out too).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Singleton_Classes/Manager.h"
#include "Singleton_Classes/TopicTexts.h"
#include "TestScene.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/RunningScene.h"

namespace {

// Loads through an AssetLibrary rooted at PROSPECTOR_SOURCE_DIR, so the rows tested are those of
// the source tree's own files.
TopicTexts shippedTopics() {
    TopicTexts topics;
    topics.load(AssetLibrary(PROSPECTOR_SOURCE_DIR));
    return topics;
}

// Column 10 of the Manager table is searched as its ids. The match is exact, so an id that differs
// in case or spacing counts as absent.
bool inShippedTable(std::string_view id) {
    const Manager::Column& ids = Manager::column(10);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TEST(TopicTexts, EveryFileIsReadAndEveryIdHasATextInEveryLanguage) {
    const std::filesystem::path folder = std::filesystem::path(PROSPECTOR_SOURCE_DIR) / "Assets/Texts";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string topic = entry.path().stem().string();
        // The folder is compared with the fixed list kTopics by file name without extension: a
        // file "Foo.json" needs an entry "Foo", or its texts would sit in the folder unread.
        EXPECT_NE(std::find(TopicTexts::kTopics.begin(), TopicTexts::kTopics.end(), topic),
                  TopicTexts::kTopics.end())
            << entry.path() << " is never read";
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        // A fresh object for each file keeps the outcome of one from depending on another. add()
        // returns the problem as text, so an empty string means the file was taken.
        TopicTexts one;
        EXPECT_EQ(one.add(text.str(), entry.path().string()), "");
    }
    const TopicTexts topics = shippedTopics();
    // Without this the loop below would pass on an empty set, having checked nothing.
    ASSERT_FALSE(topics.rows().empty());
    for (const auto& [id, row] : topics.rows()) {
        EXPECT_FALSE(inShippedTable(id)) << "\"" << id << "\" is a row of the shipped table already";
        for (const std::string_view language : Manager::languageCodes()) {
            // "Unknown" may stand among the language codes, but no text is asked for it.
            if (language == "Unknown") continue;
            const auto text = row.find(language);
            EXPECT_TRUE(text != row.end() && !text->second.empty()) << "\"" << id << "\" has no " << language;
        }
        // The check in the other direction: the loop above finds missing languages, this one finds
        // keys that are no language code, such as a misspelt "Germn" beside a correct "German".
        for (const auto& [language, text] : row)
            EXPECT_NE(std::find(Manager::languageCodes().begin(), Manager::languageCodes().end(), language),
                      Manager::languageCodes().end())
                << "\"" << id << "\": no language is called " << language;
    }
}

TEST(TopicTexts, AFileInErrorIsNamedAndNothingOfItIsTaken) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Where a case holds a good "Cancel" row before the error, a parser that stored rows as it
    // went would leave that row behind. The bytes C0 AF are an overlong form of "/", which is
    // invalid UTF-8; that case is an ordinary literal because a raw string would keep \xC0 as four
    // characters. The last case has a second object after a complete one. Cases that expect just
    // "topic.json: " leave the rest of the message open.
    const Case cases[] = {
        {R"({"Cancel": {"English": "Cancel"}, "Back)", "topic.json: "},
        {R"(["Cancel"])", "topic.json: the texts must be an object of ids"},
        {R"({"Cancel": {"English": "Cancel"}, "Quit": "Quit"})",
         "topic.json: \"Quit\" must be an object of languages"},
        {R"({"Cancel": {"English": "Cancel"}, "Quit": {"German": 3}})",
         "topic.json: \"Quit\" in German must be a string"},
        {"{\"Cancel\": {\"English\": \"\xC0\xAF\"}}", "topic.json: "},
        {R"({"Cancel": {"English": "Cancel"}} {})", "topic.json: "},
    };
    for (const Case& c : cases) {
        TopicTexts topics;
        const std::string problem = topics.add(c.json, "topic.json");
        // rfind with position 0 can match only at the start, so 0 means the message begins with
        // the expected text; anything else gives npos.
        EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.json << " gave " << problem;
        EXPECT_TRUE(topics.rows().empty()) << c.json;
    }
}

// Files are read in one pass where they are plain, and by the JSON library where not (a \u escape):
// both read escapes, a repeated id (its last object holds) and UTF-8 alike.
TEST(TopicTexts, PlainFilesReadAsTheJsonLibraryReadsThem) {
    // In a raw string the backslashes reach the parser, which has to resolve \", \\, \/ and \t
    // itself.
    const std::string plain =
        R"({"Back": {"English": "Old"}, "Back": {"German": "Zurück \"1\" \\ \/ \t"}, "Quit": {"Japanese": "終了"}})";
    const std::string escaped =
        R"({"Back": {"English": "Old"}, "Back": {"German": "Zur\u00fcck \"1\" \\ \/ \t"}, "Quit": {"Japanese": "終了"}})";
    // No English here: the second "Back" object replaces the first whole instead of merging with
    // it, so "Old" is gone. That also makes two rows out of three members.
    const TopicTexts::Row back{{"German", "Zurück \"1\" \\ / \t"}};
    const TopicTexts::Row quit{{"Japanese", "終了"}};
    for (const std::string& text : {plain, escaped}) {
        TopicTexts topics;
        ASSERT_EQ(topics.add(text, "t.json"), "") << text;
        EXPECT_EQ(topics.rows().size(), 2u) << text;
        EXPECT_EQ(topics.rows().at("Back"), back) << text;
        EXPECT_EQ(topics.rows().at("Quit"), quit) << text;
    }
}

TEST(TopicTexts, ALanguageWithoutATextReadsEnglishThenTheId) {
    TopicTexts topics;
    // "Cancel" has an empty French text and "Quit" has no English one, which sets up each step of
    // the fallback below.
    ASSERT_EQ(topics.add(R"({"Cancel": {"English": "Cancel", "German": "Abbrechen", "French": ""},
                             "Quit": {"German": "Beenden"}})",
                         "t.json"),
              "");
    EXPECT_EQ(*topics.find("Cancel", "German"), "Abbrechen");
    // An empty text counts as missing, so French falls back to English, as does a language the row
    // doesn't have.
    EXPECT_EQ(*topics.find("Cancel", "French"), "Cancel");
    EXPECT_EQ(*topics.find("Cancel", "Klingon"), "Cancel");
    // With neither Japanese nor English in the row, the id itself is the text.
    EXPECT_EQ(*topics.find("Quit", "Japanese"), "Quit");
    // Null is kept for an id without a row; a known id yields a text even when the language is
    // missing, which is why the lines above can dereference the result.
    EXPECT_EQ(topics.find("Back", "German"), nullptr);
}

TEST(TopicTexts, GetStringReadsTheTopicFilesAfterTheShippedTable) {
    auto scene = makeTestScene();
    loadTestScene(*scene, R"({"scene": "s", "objects": []})");
    const RunningScene::Scope running(*scene);
    // The language is set on the scene but read through the Manager singleton, so getString must
    // follow the running scene at each call, as the change to Hindi below also shows.
    scene->setSystemLanguage("Japanese");
    EXPECT_EQ(Singleton<Manager>::Instance()->getString("Cancel"), "キャンセル");
    EXPECT_EQ(Singleton<Manager>::Instance()->getString("Play Game"), "ゲームをプレイ");
    scene->setSystemLanguage("Hindi");
    EXPECT_EQ(Singleton<Manager>::Instance()->getString("Cancel"), "Cancel");
    // An id found nowhere gives "Main", neither the id nor an empty string, unlike the fallback
    // for a known id that lacks a text.
    EXPECT_EQ(Singleton<Manager>::Instance()->getString("No such text"), "Main");
}
