// Recordings through the executable: a run recorded with --record and played with --replay gives the
// same dump, byte for byte, in every level; a recording of another version, or one cut short, is
// refused before any of it plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "RunProspector.h"

namespace recording_blackbox {

namespace fs = std::filesystem;

constexpr int kFrames = 1500;

// A flight by touches (the stick and the fire button of a 1280 x 720 screen, origin bottom left), tilt
// and keys, all after the creation countdown.
constexpr const char* kFlight = R"({"frame": 250, "touch": 1, "phase": "began", "x": 230, "y": 144}
{"frame": 251, "touch": 1, "phase": "moved", "x": 262.5, "y": 160}
{"frame": 260, "touch": 2, "phase": "began", "x": 1088, "y": 173}
{"frame": 300, "accel": [0.3, 0, -0.9]}
{"frame": 320, "touch": 1, "phase": "moved", "x": 205, "y": 150.25}
{"frame": 240, "key": "Space", "down": true}
{"frame": 400, "key": "Up", "down": true}
{"frame": 500, "accel": [-0.2, 0.1, -0.9]}
{"frame": 600, "touch": 1, "phase": "ended", "x": 205, "y": 150.25}
{"frame": 700, "touch": 2, "phase": "ended", "x": 1088, "y": 173}
{"frame": 700, "key": "Left", "down": true}
{"frame": 760, "key": "Left", "down": false}
{"frame": 800, "key": "Up", "down": false}
{"frame": 900, "key": "Space", "down": false}
)";

class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("prospector-recording-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(path("flight.jsonl")) << kFlight;
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    ProspectorRun record(const std::string& level, const std::string& file) const {
        return runProspector({"--headless", "--scene", level, "--seed", "11", "--input", path("flight.jsonl"),
                              "--frames", std::to_string(kFrames), "--record", file, "--dump", "-"});
    }
    static ProspectorRun replay(const std::string& file) {
        return runProspector({"--headless", "--replay", file, "--dump", "-"});
    }
    static std::string read(const std::string& file) {
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }

    fs::path dir_;
};

TEST_F(RecordingTest, ARecordedRunPlaysBackToTheSameDumpInEveryLevel) {
    for (const char* level : {"level1", "level2", "level3", "level4"}) {
        SCOPED_TRACE(level);
        const std::string file = path(std::string(level) + ".jsonl");
        const ProspectorRun recorded = record(level, file);
        ASSERT_EQ(recorded.status, 0) << recorded.err;
        const std::string text = read(file);
        // Every frame's time and every event of the flight are in the file.
        EXPECT_NE(text.find(R"("frame":1499})"), std::string::npos);
        EXPECT_NE(text.find(R"("phase":"moved")"), std::string::npos);
        EXPECT_NE(text.find(R"("accel":[0.30000001192092896)"), std::string::npos);
        EXPECT_NE(text.find(R"("key":"Left")"), std::string::npos);

        const ProspectorRun played = replay(file);
        ASSERT_EQ(played.status, 0) << played.err;
        ASSERT_FALSE(recorded.out.empty());
        EXPECT_TRUE(played.out == recorded.out) << "the dumps differ";
        const nlohmann::json dump = nlohmann::json::parse(played.out);
        EXPECT_EQ(dump["frame"], kFrames - 1);
        EXPECT_EQ(dump["scene"], level);
    }
}

TEST_F(RecordingTest, AnotherVersionAndADamagedFileAreRefusedBeforeAnythingPlays) {
    const std::string file = path("run.jsonl");
    ASSERT_EQ(record("level1", file).status, 0);
    const std::string text = read(file);
    const std::string version = std::string(R"("version":")") + PROSPECTOR_VERSION + "\"";
    ASSERT_NE(text.find(version), std::string::npos);
    std::string older = text;
    older.replace(older.find(version), version.size(), R"("version":"0.0.1")");

    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"older", older, "recorded by version 0.0.1"},
        // Cut at a line's end: the end line is missing.
        {"cut", text.substr(0, text.rfind('\n', text.size() / 2) + 1), "cut short"},
        // Cut inside a line.
        {"torn", text.substr(0, text.size() / 2), "damaged recording"},
        {"empty", "", "not a recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = path(std::string(c.name) + ".jsonl");
        std::ofstream(damaged) << c.text;
        const ProspectorRun played = replay(damaged);
        EXPECT_EQ(played.status, 1);
        EXPECT_NE(played.err.find(c.says), std::string::npos) << played.err;
        EXPECT_NE(played.err.find(damaged), std::string::npos) << played.err;
        EXPECT_TRUE(played.out.empty()) << "nothing was played";
    }
    // Asked to record where no level is played, the run says it recorded nothing.
    const ProspectorRun menu =
        runProspector({"--headless", "--scene", "sections", "--frames", "3", "--record", file});
    EXPECT_EQ(menu.status, 1);
    EXPECT_NE(menu.err.find("nothing recorded"), std::string::npos) << menu.err;
}

// A best run kept beside the progress is watched from the level select: it plays as recorded, banks
// nothing, counts for no record, and the level select comes back at its end.
TEST_F(RecordingTest, ABestRunIsWatchedFromItsTileAndChangesNothing) {
    const std::string prefs = path("prefs.json");
    std::ofstream(prefs)
        << R"({"selectedShip": 1, "totalGolds": 1000, "shipNumber": 1, "levelNumber": 1, "XorY": 1})";
    fs::create_directories(dir_ / "replays");
    const ProspectorRun best =
        runProspector({"--headless", "--scene", "level1", "--autopilot", "--seed", "3", "--prefs", prefs,
                       "--frames", "4200", "--record", path("replays/level1-best.jsonl"), "--dump", "-"});
    ASSERT_EQ(best.status, 0) << best.err;
    const std::string progress = read(prefs);
    const std::string stats = read(path("stats.json"));
    ASSERT_NE(stats.find("level1.runs"), std::string::npos);

    // "Watch" lies under level 1's picture of a 1280 x 720 screen: (140.8, 596.2, 230.4, 46.1).
    std::ofstream(path("watch.jsonl")) << R"({"frame": 2, "click": [256, 619]})"
                                       << "\n";
    const auto watch = [&](int frames) {
        const ProspectorRun run =
            runProspector({"--headless", "--scene", "sections", "--prefs", prefs, "--input",
                           path("watch.jsonl"), "--frames", std::to_string(frames), "--dump", "-"});
        EXPECT_EQ(run.status, 0) << run.err;
        return nlohmann::json::parse(run.out, nullptr, false);
    };
    const nlohmann::json watching = watch(4000);
    EXPECT_EQ(watching["scene"], "level1");
    // The run banks again as it did, into the progress that stands in for the player's.
    EXPECT_EQ(watching["prefs"]["totalGolds"], nlohmann::json::parse(best.out)["prefs"]["totalGolds"]);
    const nlohmann::json back = watch(4300);
    EXPECT_EQ(back["scene"], "sections");
    ASSERT_EQ(back["sceneLoads"].size(), 3u);
    EXPECT_EQ(back["sceneLoads"][1]["scene"], "level1");
    EXPECT_EQ(read(prefs), progress);
    EXPECT_EQ(read(path("stats.json")), stats);
}

} // namespace recording_blackbox
