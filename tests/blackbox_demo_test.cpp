// The main menu's demo through the executable: left alone, the main menu plays a level under the
// autopilot with the "Demo" caption, a key brings the main menu back in the next frame, and the saved
// progress and records are as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunProspector.h"

namespace demo_blackbox {

namespace fs = std::filesystem;
using Json = nlohmann::json;

constexpr int kKeyFrame = 2400; // 40 s at 60 frames a second: the demo has begun by then

class DemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prospector-demo-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(prefs()) << progress_;
        std::ofstream(dir_ / "key.jsonl")
            << R"({"frame": )" << kKeyFrame << R"(, "key": "Space", "down": true})"
            << "\n";
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string prefs() const { return (dir_ / "prefs.json").string(); }

    Json run(int frames, bool key) const {
        std::vector<std::string> args = {
            "--headless",           "--scene", "entrance", "--prefs", prefs(), "--frames",
            std::to_string(frames), "--dump",  "-"};
        if (key) args.insert(args.end(), {"--input", (dir_ / "key.jsonl").string()});
        const ProspectorRun r = runProspector(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return Json::parse(r.out, nullptr, false);
    }
    std::string progressOnDisk() const {
        std::ostringstream text;
        text << std::ifstream(prefs()).rdbuf();
        return text.str();
    }

    fs::path dir_;
    const std::string progress_ =
        R"({"selectedShip": 2, "totalGolds": 1000, "shipNumber": 2, "levelNumber": 4, "XorY": 1})";
};

bool draws(const Json& dump, const std::string& text) {
    for (const Json& d : dump["gui"])
        if (d["text"] == text) return true;
    return false;
}

TEST_F(DemoTest, AnIdleMainMenuPlaysALevelUntilAKeyAndLeavesTheProgressAlone) {
    const Json demo = run(kKeyFrame, false);
    ASSERT_TRUE(demo.is_object());
    ASSERT_EQ(demo["sceneLoads"].size(), 2u) << demo["sceneLoads"].dump();
    const Json& load = demo["sceneLoads"][1];
    EXPECT_TRUE(std::string(load["scene"]).starts_with("level")) << load.dump();
    EXPECT_LE(load["frame"].get<int>(), 31 * 60);
    EXPECT_GE(load["frame"].get<int>(), 30 * 60 - 1);
    EXPECT_TRUE(draws(demo, "Demo"));
    EXPECT_TRUE(draws(demo, "Star Prospector"));
    bool flown = false;
    for (const Json& o : demo["objects"])
        for (const Json& s : o["scripts"])
            flown = flown || (o["name"] == "ship" && s["type"] == "Autopilot");
    EXPECT_TRUE(flown) << "the autopilot flies the ship";
    // The menu music plays on: its object is kept and the level's music never starts.
    std::vector<std::string> clips;
    for (const Json& sound : demo["sounds"])
        clips.push_back(sound["clip"]);
    EXPECT_NE(std::find(clips.begin(), clips.end(), "menu_theme"), clips.end());
    EXPECT_EQ(std::find(clips.begin(), clips.end(), "level_theme"), clips.end());
    EXPECT_NE(demo["objects"].dump().find("\"_backgroundmusic\""), std::string::npos);

    // The key goes down in the frame numbered kKeyFrame; the next frame is the main menu's.
    const Json back = run(kKeyFrame + 2, true);
    ASSERT_EQ(back["sceneLoads"].size(), 3u) << back["sceneLoads"].dump();
    EXPECT_EQ(back["sceneLoads"][2]["scene"], "entrance");
    EXPECT_EQ(back["sceneLoads"][2]["frame"], kKeyFrame);
    EXPECT_FALSE(draws(back, "Demo"));
    EXPECT_EQ(back["prefs"]["totalGolds"], 1000);

    EXPECT_EQ(progressOnDisk(), progress_);
    EXPECT_FALSE(fs::exists(dir_ / "stats.json"));
    EXPECT_FALSE(fs::exists(dir_ / "replays"));
}

// Before the tilt calibration the main menu sends a player with a tilt sensor (a run whose input has
// readings) there and no demo starts.
TEST_F(DemoTest, NoDemoBeforeTheCalibration) {
    std::ofstream(prefs()) << R"({"selectedShip": 1, "totalGolds": 1000, "shipNumber": 1, "levelNumber": 1})";
    std::ofstream(dir_ / "key.jsonl") << R"({"frame": 0, "accel": [0, -0.95, -0.3]})"
                                      << "\n";
    const Json dump = run(40 * 60, true);
    for (const Json& load : dump["sceneLoads"])
        EXPECT_FALSE(std::string(load["scene"]).starts_with("level")) << dump["sceneLoads"].dump();
}

} // namespace demo_blackbox
