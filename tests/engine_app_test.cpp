/*
 * Checks how the game's data folder is looked up and where a user's config and data folders lie,
 * using real directories and environment variables. In the lookup tests, candidates() turns a
 * DataPlaces into an ordered list, from which find() picks one place or notFound() words the
 * error. The UserFolders tests change HOME and the XDG variables of the test process itself, so
 * they save the old values first and put them back at the end. The last test runs the program and
 * reads its exit status and error output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "RunProspector.h"
#include "engine/app/DataLocator.h"
#include "engine/app/UserFolders.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with one place for each way the data can be found.
class DataLookup : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. Tests within one
        // process share the name, so leftovers are removed first.
        root = fs::temp_directory_path() / ("prospector-data-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
    }
    void TearDown() override { fs::remove_all(root); }

    std::string place(const std::string& name) const { return (root / name).string(); }
    // Empty Assets/Scenes folders are enough for a place to count as data; no scene file is
    // needed.
    void makeData(const std::string& name) const {
        fs::create_directories(root / name / "Assets" / "Scenes");
    }

    // Fills in the routes to the data; the paths need not exist on disk. The executable's folder
    // prefix/bin/ and the application name together lead to the candidate prefix/share/prospector.
    DataPlaces places(bool requested, bool environment) const {
        DataPlaces p;
        if (requested) p.requested = place("asked");
        if (environment) p.environment = place("env");
        p.basePath = place("prefix/bin") + "/";
        p.application = "prospector";
        p.installDir = place("configured");
        p.sourceDir = place("source");
        return p;
    }

    fs::path root;
};

TEST_F(DataLookup, TheFirstPlaceHoldingScenesIsChosenAndANamedPlaceIsTheOnlyOneTried) {
    // `existing` lists the folders made under root, and `chosen` is the expected one, also
    // relative to root, or nullopt when nothing may be found.
    struct Case {
        std::vector<std::string> existing;
        bool requested;
        bool environment;
        std::optional<std::string> chosen;
    };
    // The second row asks for a folder that is missing: the result is nothing, although four other
    // places hold data. The fourth row shows the same for the environment's place. The last rows
    // take away the best remaining place one at a time, which fixes the order.
    const std::vector<Case> cases = {
        {{"asked", "env", "prefix/share/prospector", "configured", "source"}, true, true, "asked"},
        {{"env", "prefix/share/prospector", "configured", "source"}, true, true, std::nullopt},
        {{"env", "prefix/share/prospector", "configured", "source"}, false, true, "env"},
        {{"prefix/share/prospector", "configured", "source"}, false, true, std::nullopt},
        {{"prefix/share/prospector", "configured", "source"}, false, false, "prefix/share/prospector"},
        {{"configured", "source"}, false, false, "configured"},
        {{"source"}, false, false, "source"},
        {{}, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        // Each case needs an empty tree: "asked" left over from the first row would be found in
        // the second, which expects nothing.
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
        for (const std::string& name : c.existing)
            makeData(name);
        const std::optional<std::string> found =
            DataLocator::find(DataLocator::candidates(places(c.requested, c.environment)));
        // The explicit std::optional gives both arms a common type; a plain string and nullopt
        // have none.
        const std::optional<std::string> expected = c.chosen ? std::optional(place(*c.chosen)) : std::nullopt;
        EXPECT_EQ(found, expected) << "with " << c.existing.size() << " places, requested " << c.requested
                                   << ", environment " << c.environment;
    }
}

TEST_F(DataLookup, AFolderWithoutScenesDoesNotCount) {
    // This place comes before the source tree and has Assets but no Scenes, so the search must
    // pass over it.
    fs::create_directories(root / "configured" / "Assets");
    makeData("source");
    EXPECT_EQ(DataLocator::find(DataLocator::candidates(places(false, false))), place("source"));
}

TEST_F(DataLookup, ABuildWithoutTheSourceTreeNeverLooksThere) {
    makeData("source");
    DataPlaces p = places(false, false);
    // The source folder does exist on disk here, so finding nothing shows that an empty sourceDir
    // adds no place that leads to it.
    p.sourceDir.clear();
    EXPECT_EQ(DataLocator::find(DataLocator::candidates(p)), std::nullopt);
}

TEST_F(DataLookup, TheErrorListsEveryPlaceTriedInOrder) {
    const std::string text = DataLocator::notFound(DataLocator::candidates(places(false, false)));
    const size_t beside = text.find(place("prefix/share/prospector") + " (beside the executable)");
    const size_t configured = text.find(place("configured") + " (install prefix)");
    const size_t source = text.find(place("source") + " (source tree)");
    // The npos checks must stop the test before the order is compared: npos is the largest size_t,
    // so a missing last entry would still pass EXPECT_LT.
    ASSERT_NE(beside, std::string::npos) << text;
    ASSERT_NE(configured, std::string::npos) << text;
    ASSERT_NE(source, std::string::npos) << text;
    EXPECT_LT(beside, configured);
    EXPECT_LT(configured, source);
}

TEST_F(DataLookup, TheSamePlaceFromTwoRoutesIsTriedOnce) {
    DataPlaces p = places(false, false);
    p.installDir = place("prefix/share/prospector");
    // The executable's route, the install folder and the source tree make three; the first two are
    // now the same path, which leaves two.
    EXPECT_EQ(DataLocator::candidates(p).size(), 2u);
}

// XDG variables that are not absolute paths are ignored, as the base directory rules say, and so is
// the root folder, which is no one's own.
TEST(UserFolders, TheBaseFoldersComeFromAnAbsoluteXdgVariableOrHome) {
    struct Case {
        const char* xdg;    // null: unset
        const char* home;   // null: unset
        const char* folder; // under HOME when it starts with '.'; null: none
    };
    const Case cases[] = {
        {"/etc/xdg-user", "/home/p", "/etc/xdg-user"}, {nullptr, "/home/p", "."},   {"", "/home/p", "."},
        {"relative/folder", "/home/p", "."},           {"/", "/home/p", "."},       {"//", "/home/p", "."},
        {"relative/folder", "also/relative", nullptr}, {nullptr, nullptr, nullptr},
    };
    struct Base {
        const char* variable;
        // A pointer to the function under test, so that one table of cases serves both base
        // folders.
        std::optional<std::string> (*folder)();
        const char* underHome;
    };
    const Base bases[] = {{"XDG_CONFIG_HOME", &UserFolders::configHome, "/home/p/.config"},
                          {"XDG_DATA_HOME", &UserFolders::dataHome, "/home/p/.local/share"}};
    // Copies the value, because a later setenv may invalidate what getenv returned. An empty
    // optional means unset, which differs from set to an empty string.
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::optional<std::string>() : std::optional<std::string>(value);
    };
    const auto set = [](const char* name, const char* value) {
        if (value == nullptr)
            ::unsetenv(name);
        else
            ::setenv(name, value, 1);
    };
    const std::optional<std::string> home = keep("HOME");
    for (const Base& base : bases) {
        const std::optional<std::string> xdg = keep(base.variable);
        for (const Case& c : cases) {
            set(base.variable, c.xdg);
            set("HOME", c.home);
            // A leading '.' stands for the base's own folder under HOME: for XDG_CONFIG_HOME, "."
            // expects /home/p/.config. Other values are expected literally.
            const std::optional<std::string> expected =
                c.folder == nullptr
                    ? std::nullopt
                    : std::optional<std::string>(c.folder[0] == '.' ? base.underHome : c.folder);
            EXPECT_EQ(base.folder(), expected) << base.variable << "=" << (c.xdg ? c.xdg : "(unset)");
        }
        set(base.variable, xdg ? xdg->c_str() : nullptr);
    }
    set("HOME", home ? home->c_str() : nullptr);
}

// A window run's progress goes under the data base folder, never under the working folder.
TEST(UserFolders, TheAppDataFolderIsMadeUnderTheDataBaseFolder) {
    // Only the path is built here. The test never creates the folder, so the is_directory checks
    // below prove that appDataFolder makes the whole chain.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("prospector-xdg-" + std::to_string(::getpid()));
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value == nullptr ? std::optional<std::string>() : std::optional<std::string>(value);
    };
    const auto restore = [](const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    };
    const std::optional<std::string> xdg = keep("XDG_DATA_HOME");
    const std::optional<std::string> home = keep("HOME");
    ::setenv("HOME", (dir / "home").c_str(), 1);
    std::string why;
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(UserFolders::appDataFolder("Org", "app", why), (dir / "data/Org/app/").string()) << why;
    ::setenv("XDG_DATA_HOME", "relative-data", 1);
    // The relative value is passed over and the folder falls back to .local/share under HOME.
    EXPECT_EQ(UserFolders::appDataFolder("Org", "app", why), (dir / "home/.local/share/Org/app/").string())
        << why;
    // A relative path would have been resolved against the working folder, so this is where a
    // stray folder would show up.
    EXPECT_FALSE(std::filesystem::exists("relative-data"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data/Org/app"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "home/.local/share/Org/app"));
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
    std::filesystem::remove_all(dir);
}

TEST(BlackBoxData, AMissingDataFolderIsNamedInTheError) {
    const ProspectorRun run = runProspector({"--headless", "--data", "/nonexistent/prospector-data"});
    EXPECT_EQ(run.status, 1);
    // The error gives the path followed by the route it came from, in the same form as the
    // lookup's other places.
    EXPECT_NE(run.err.find("/nonexistent/prospector-data (--data)"), std::string::npos) << run.err;
}

} // namespace
