// A level pauses by P, by the Pause key (a gamepad's Start) and by losing the focus: while paused its
// clock and objects stand still under the pause panel, and once resumed it goes on exactly as a run
// that never paused, later by the paused frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

constexpr int kPauseAt = 400;
constexpr int kResumeAt = 460;
constexpr int kFrames = 900;

std::string writeInput(const std::string& lines) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("prospector-pause-" + std::to_string(::getpid()) + ".jsonl");
    std::ofstream(path) << lines;
    return path.string();
}

std::string keyPress(const char* key, int frame) {
    return "{\"frame\": " + std::to_string(frame) + ", \"key\": \"" + key + "\", \"down\": true}\n" +
           "{\"frame\": " + std::to_string(frame + 1) + ", \"key\": \"" + key + "\", \"down\": false}\n";
}

LevelRun runLevel2(int frames, const std::string& input) {
    std::vector<std::string> args = {"--autopilot", "--seed", "5", "--frames", std::to_string(frames)};
    const std::string file = input.empty() ? "" : writeInput(input);
    if (!file.empty()) args.insert(args.end(), {"--input", file});
    LevelRun run = runLevel("level2", 2, args);
    if (!file.empty()) std::filesystem::remove(file);
    return run;
}

struct Way {
    const char* name;
    std::string pause;
    int pausedFrames; // a key pauses from the next frame, a focus loss from its own
};

TEST(BlackBoxPause, EachWayHoldsTheLevelStillAndResumesExactly) {
    const LevelRun unpaused = runLevel2(kFrames, "");
    ASSERT_EQ(unpaused.run.status, 0) << unpaused.run.err;
    const Way ways[] = {
        {"P", keyPress("P", kPauseAt), kResumeAt - kPauseAt},
        {"Pause", keyPress("Pause", kPauseAt), kResumeAt - kPauseAt},
        {"focus", "{\"frame\": " + std::to_string(kPauseAt) + ", \"focus\": false}\n",
         kResumeAt - kPauseAt + 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::string input = way.pause + keyPress("P", kResumeAt);
        // Midway through the pause: everything as it stood when the pause began, under the panel.
        const LevelRun atStart = runLevel2(kResumeAt - way.pausedFrames + 1, way.pause);
        const LevelRun midway = runLevel2(kResumeAt - 10, way.pause);
        ASSERT_EQ(midway.run.status, 0) << midway.run.err;
        EXPECT_EQ(midway.dump["objects"], atStart.dump["objects"]);
        EXPECT_EQ(midway.dump["time"], atStart.dump["time"]);
        EXPECT_EQ(midway.dump["sounds"], atStart.dump["sounds"]);
        EXPECT_TRUE(drawsText(midway.dump, "Paused"));
        EXPECT_TRUE(drawsText(midway.dump, "Resume"));

        const LevelRun resumed = runLevel2(kFrames + way.pausedFrames, input);
        ASSERT_EQ(resumed.run.status, 0) << resumed.run.err;
        expectCleanLog(resumed.dump);
        for (const char* part : {"frame", "time", "objects", "sounds", "prefs", "gui", "sceneLoads"})
            EXPECT_EQ(resumed.dump[part], unpaused.dump[part]) << part;
    }
}

// Escape on the pause panel leaves for the level select, as in a running level; a finished level does
// not pause.
TEST(BlackBoxPause, EscapeLeavesAndAFinishedLevelDoesNotPause) {
    const LevelRun left = runLevel2(kPauseAt + 5, keyPress("P", kPauseAt) + keyPress("Escape", kPauseAt + 2));
    ASSERT_EQ(left.run.status, 0) << left.run.err;
    EXPECT_EQ(left.dump["scene"], "sections");
    EXPECT_FALSE(drawsText(left.dump, "Paused"));

    // The autopilot has cleared level 1 long before frame 4000 (its results show by then).
    const std::string input = writeInput(keyPress("P", 4000));
    const LevelRun over =
        runLevel("level1", 1, {"--autopilot", "--seed", "3", "--frames", "4003", "--input", input});
    std::filesystem::remove(input);
    ASSERT_EQ(over.run.status, 0) << over.run.err;
    EXPECT_FALSE(drawsText(over.dump, "Paused"));
    EXPECT_TRUE(drawsText(over.dump, "Replay"));
}

// The keys that steer and fire never reach the pause button, which is a touch control: arrows then
// Space (which would move the focus onto it and press it) leave the level running, wherever the button
// shows.
TEST(BlackBoxPause, SteeringAndFiringWithKeysNeverPause) {
    const std::string keys = keyPress("Left", 10) + keyPress("Up", 20) + keyPress("Tab", 25) +
                             keyPress("Space", 30) + keyPress("Return", 35);
    const LevelRun untouched = runLevel("level1", 1, {"--frames", "60"});
    ASSERT_EQ(untouched.run.status, 0) << untouched.run.err;
    for (const char* platform : {"linux", "web", "android"}) {
        SCOPED_TRACE(platform);
        const std::string input = writeInput(keys);
        const LevelRun run =
            runLevel("level1", 1, {"--frames", "60", "--platform", platform, "--input", input});
        std::filesystem::remove(input);
        ASSERT_EQ(run.run.status, 0) << run.run.err;
        EXPECT_TRUE(drawsText(run.dump, "II")) << "the pause button shows";
        EXPECT_FALSE(drawsText(run.dump, "Paused"));
        EXPECT_EQ(run.dump["frame"], untouched.dump["frame"]) << "the frames went on";
        EXPECT_EQ(run.dump["time"], untouched.dump["time"]) << "the level clock ran on";
    }
}

} // namespace
