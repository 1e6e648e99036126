#include "engine/core/Log.h"
#include "engine/prefs/PrefStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

std::vector<std::string> warnings() {
    std::vector<std::string> found;
    for (const LogLine& line : Log::lines()) {
        if (line.level == LogLevel::Warning) found.push_back(line.text);
    }
    return found;
}

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("prefs-" + std::to_string(::getpid()) + "-" + info->name() + "-" + std::to_string(counter++));
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "prefs.json";
    }
    void TearDown() override {
        fs::remove_all(dir);
        Log::clear();
        Log::setEcho(true);
    }

    static inline int counter = 0;
    fs::path dir;
    fs::path file;
};

} // namespace

TEST(PrefsInMemory, ReadsBackWithoutAFile) {
    PrefStore store = PrefStore::inMemory();
    EXPECT_EQ(store.getInt("best"), 0);
    EXPECT_FALSE(store.hasKey("best"));
    store.setInt("best", 120);
    store.setInt("audio", 0);
    EXPECT_EQ(store.getInt("best"), 120);
    EXPECT_TRUE(store.hasKey("audio"));
    EXPECT_EQ(store.values(), (std::map<std::string, int, std::less<>>{{"audio", 0}, {"best", 120}}));
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.writeCount(), 0);
}

TEST_F(PrefsTest, ChangedValuesAreOnDiskForAFreshOpen) {
    const fs::path nested = dir / "new" / "deeper" / "prefs.json";
    {
        PrefStore store = PrefStore::open(nested.string());
        EXPECT_TRUE(store.values().empty());
        store.setInt("best", 1200);
        store.setInt("low", INT_MIN);
        store.setInt("high", INT_MAX);
        store.setInt("best", 1300);
        EXPECT_EQ(store.writeCount(), 4);
        EXPECT_EQ(store.path(), nested.string());
    }
    const nlohmann::json onDisk = nlohmann::json::parse(readText(nested));
    EXPECT_EQ(onDisk, (nlohmann::json{{"best", 1300}, {"high", INT_MAX}, {"low", INT_MIN}}));

    const PrefStore reopened = PrefStore::open(nested.string());
    EXPECT_EQ(reopened.values(),
              (std::map<std::string, int, std::less<>>{{"best", 1300}, {"high", INT_MAX}, {"low", INT_MIN}}));
    EXPECT_EQ(reopened.writeCount(), 0);
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(filesStartingWith(nested.parent_path(), "prefs.json.").empty());
}

TEST_F(PrefsTest, UnchangedValueCausesNoWrite) {
    PrefStore store = PrefStore::open(file.string());
    store.setInt("lives", 3);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    store.setInt("lives", 3);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    // Each real save renames a new file into place, so the inode shows it.
    store.setInt("lives", 2);
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(store.writeCount(), 2);
    EXPECT_NE(after.st_ino, before.st_ino);

    // Setting an absent key to 0 is a change: the key now exists.
    store.setInt("music", 0);
    EXPECT_EQ(store.writeCount(), 3);
    EXPECT_TRUE(PrefStore::open(file.string()).hasKey("music"));
}

TEST_F(PrefsTest, CorruptFileIsSetAsideWithAWarning) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {"{\"best\": 12", "invalid JSON"},
        {"", "invalid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{\"best\": 1.5}", "\"best\" is not an integer"},
        {"{\"best\": \"12\"}", "\"best\" is not an integer"},
        {"{\"ok\": 1, \"best\": null}", "\"best\" is not an integer"},
        {"{\"best\": 2147483648}", "\"best\" is out of 32-bit range"},
        {"{\"best\": -2147483649}", "\"best\" is out of 32-bit range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::clear();
        writeText(file, c.text);

        PrefStore store = PrefStore::open(file.string());
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(fs::exists(file));
        const std::vector<fs::path> asides = filesStartingWith(dir, "prefs.json.corrupt-");
        ASSERT_EQ(asides.size(), 1u);
        EXPECT_EQ(readText(asides[0]), c.text);

        const std::vector<std::string> logged = warnings();
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(c.problem), std::string::npos) << logged[0];
        EXPECT_NE(logged[0].find(asides[0].string()), std::string::npos) << logged[0];

        store.setInt("best", 5);
        EXPECT_EQ(PrefStore::open(file.string()).getInt("best"), 5);
        fs::remove(file);
        fs::remove(asides[0]);
    }
}

TEST_F(PrefsTest, SetAsideNeverOverwritesAnEarlierCorruptFile) {
    // Claim the plain names for the next few seconds so the store has to add a counter.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> earlier;
    for (std::time_t t = now; t < now + 5; ++t) {
        earlier.push_back(dir / ("prefs.json.corrupt-" + std::to_string(t)));
        writeText(earlier.back(), "earlier");
    }
    writeText(file, "not json");

    PrefStore::open(file.string());

    for (const fs::path& path : earlier)
        EXPECT_EQ(readText(path), "earlier") << path;
    const std::vector<fs::path> asides = filesStartingWith(dir, "prefs.json.corrupt-");
    ASSERT_EQ(asides.size(), earlier.size() + 1);
    const auto added = std::find_if(asides.begin(), asides.end(),
                                    [](const fs::path& p) { return readText(p) == "not json"; });
    ASSERT_NE(added, asides.end());
    EXPECT_EQ(added->filename().string(), "prefs.json.corrupt-" + std::to_string(now) + "-1");
}

TEST_F(PrefsTest, StaleTempFileFromACrashIsIgnored) {
    {
        PrefStore store = PrefStore::open(file.string());
        store.setInt("best", 700);
        store.setInt("lives", 3);
    }
    const std::string saved = readText(file);
    // A crash after writing part of the next save, before the rename.
    const fs::path temp = dir / "prefs.json.tmp";
    writeText(temp, "{\n  \"best\": 9");

    PrefStore store = PrefStore::open(file.string());
    EXPECT_EQ(store.values(), (std::map<std::string, int, std::less<>>{{"best", 700}, {"lives", 3}}));
    EXPECT_EQ(readText(file), saved);
    EXPECT_TRUE(warnings().empty());
    EXPECT_TRUE(filesStartingWith(dir, "prefs.json.corrupt-").empty());

    store.setInt("best", 800);
    EXPECT_EQ(PrefStore::open(file.string()).values(),
              (std::map<std::string, int, std::less<>>{{"best", 800}, {"lives", 3}}));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(PrefsTest, StaleTempFileWithoutARealFileGivesAnEmptyStore) {
    writeText(dir / "prefs.json.tmp", "{\"best\": 9}");
    const PrefStore store = PrefStore::open(file.string());
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(warnings().empty());
}

TEST_F(PrefsTest, UnwritableLocationKeepsValuesInMemoryAndWarnsOncePerError) {
    // A regular file where the directory should be: no save can succeed, even as root.
    const fs::path blocker = dir / "blocker";
    writeText(blocker, "");
    const fs::path blocked = blocker / "prefs.json";

    PrefStore store = PrefStore::open(blocked.string());
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(warnings().empty());
    store.setInt("best", 10);
    store.setInt("best", 11);
    store.setInt("lives", 2);
    EXPECT_EQ(store.getInt("best"), 11);
    EXPECT_EQ(store.getInt("lives"), 2);
    EXPECT_EQ(store.writeCount(), 0);
    std::vector<std::string> logged = warnings();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find(blocked.string()), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(std::generic_category().message(ENOTDIR)), std::string::npos) << logged[0];

    // Later saves keep trying: once the directory can exist, they succeed with every value.
    fs::remove(blocker);
    store.setInt("lives", 1);
    EXPECT_EQ(store.writeCount(), 1);
    EXPECT_EQ(PrefStore::open(blocked.string()).values(),
              (std::map<std::string, int, std::less<>>{{"best", 11}, {"lives", 1}}));

    // A different failure is reported too, and leaves no temp file behind.
    fs::remove(blocked);
    fs::create_directories(blocked / "in-the-way");
    store.setInt("lives", 0);
    logged = warnings();
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[1].find(blocked.string()), std::string::npos) << logged[1];
    EXPECT_NE(logged[1], logged[0]);
    EXPECT_FALSE(fs::exists(blocker / "prefs.json.tmp"));
    EXPECT_EQ(store.getInt("lives"), 0);
}
