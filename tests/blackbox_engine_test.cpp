#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "RunProspector.h"

namespace {

using Json = nlohmann::json;

TEST(BlackBoxEngine, HeadlessRunPrintsTheWholeStateAsJson) {
    const ProspectorRun run = runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain",
                                             "--frames", "10", "--dt", "0.02", "--dump", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out);
    for (const char* key :
         {"frame", "time", "scene", "language", "objects", "prefs", "log", "sounds", "gui", "sceneLoads"})
        EXPECT_TRUE(dump.contains(key)) << key;
    EXPECT_EQ(dump["frame"], 9);
    EXPECT_NEAR(dump["time"].get<double>(), 0.2, 1e-6);
    EXPECT_EQ(dump["scene"], "plain");
    EXPECT_EQ(dump["sceneLoads"], Json::parse(R"([{"frame": -1, "scene": "plain"}])"));
    EXPECT_EQ(dump["prefs"], Json::object()) << "without --prefs the store lives in memory and starts empty";
    EXPECT_EQ(dump["log"], Json::array());

    const Json& objects = dump["objects"];
    ASSERT_EQ(objects.size(), 3u);
    const Json& timer = objects[0];
    const Json& rock = objects[1];
    const Json& chip = objects[2];
    ASSERT_EQ(timer["scripts"].size(), 1u);
    EXPECT_EQ(timer["scripts"][0]["type"], "destroyInSec");
    EXPECT_NEAR(timer["scripts"][0]["fields"]["totalTimeToDestroy"].get<double>(), 59.8, 1e-4);
    EXPECT_EQ(rock["tag"], "asteroid");
    EXPECT_EQ(rock["rotation"], Json::array({0.0, 90.0, 0.0}));
    EXPECT_EQ(rock["scale"], Json::array({2.0, 2.0, 2.0}));
    EXPECT_EQ(rock["body"]["velocity"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ(rock["body"]["sleeping"], false);
    EXPECT_FALSE(chip.contains("body"));
    EXPECT_EQ(chip["parent"], rock["id"]);
    const Json& p = chip["position"];
    EXPECT_NEAR(p[0].get<double>(), 1.0, 1e-5);
    EXPECT_NEAR(p[1].get<double>(), 2.0, 1e-5) << "a child's world position includes its parent's scale";
    EXPECT_NEAR(p[2].get<double>(), 2.0, 1e-5);
}

TEST(BlackBoxEngine, BadCommandLinesAndDataFailWithTheirStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const std::string fixtures = PROSPECTOR_FIXTURES;
    const Case cases[] = {
        {{"--headless", "--frobnicate"}, 2, "unknown option \"--frobnicate\""},
        {{"--headless", "--frames", "ten"}, 2, "--frames: bad value \"ten\""},
        {{"--headless", "--screen", "800"}, 2, "--screen"},
        {{"--headless", "--data", fixtures, "--scene", "broken"},
         1,
         "Assets/Scenes/broken.json: object \"holder/deep\""},
        {{"--headless", "--data", fixtures, "--scene", "nowhere"}, 1, "no such scene \"nowhere\""},
        {{"--headless", "--data", fixtures, "--scene", "../Scenes/first"}, 1, "invalid asset name"},
        {{"--headless", "--data", fixtures, "--scene", "plain", "--frames", "1", "--screenshot", "/dev/full"},
         1,
         "cannot write the screenshot to /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        const ProspectorRun run = runProspector(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// SDL would fall back to a driver that draws nowhere, and the window would wait for events forever.
TEST(BlackBoxEngine, AWindowWithNoDisplayExitsAtOnce) {
    const char* const vars[] = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* var : vars) {
        if (const char* value = std::getenv(var)) saved.emplace_back(var, value);
        ::unsetenv(var);
    }
    const ProspectorRun run = runProspector({"--data", PROSPECTOR_FIXTURES, "--scene", "plain"});
    for (const auto& [var, value] : saved)
        ::setenv(var.c_str(), value.c_str(), 1);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// A preference path that is a directory is left alone; its name, which is not UTF-8, reaches the log
// and the dump shows it with replacement characters instead of aborting.
TEST(BlackBoxEngine, ADumpOfALogWithInvalidUtf8StillWorks) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("prospector-prefs-\xff-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "inside");
    const ProspectorRun run = runProspector({"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain",
                                             "--frames", "2", "--prefs", dir.string(), "--dump", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out);
    bool warned = false;
    for (const Json& line : dump.at("log"))
        warned = warned || line.at("text").get<std::string>().find("\xEF\xBF\xBD") != std::string::npos;
    EXPECT_TRUE(warned) << dump.at("log");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "inside"));
    std::filesystem::remove_all(dir);
}

TEST(BlackBoxEngine, ABadInputLineNamesItsLineNumber) {
    const auto path = std::filesystem::temp_directory_path() / "prospector-bad-input.jsonl";
    {
        std::ofstream f(path);
        f << "{\"frame\": 1, \"key\": \"Space\", \"down\": true}\n\n{\"frame\": 2, \"key\": 5, \"down\": "
             "true}\n";
    }
    const ProspectorRun run = runProspector(
        {"--headless", "--data", PROSPECTOR_FIXTURES, "--scene", "plain", "--input", path.string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(":3:"), std::string::npos) << run.err;
    std::filesystem::remove(path);
}

} // namespace
