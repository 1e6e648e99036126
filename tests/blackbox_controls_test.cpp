// The executable flown by a scripted finger, and a calibration run by a scripted tilt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "LevelRun.h"

namespace {

// An input script in a temporary file, removed with this object.
struct InputFile {
    explicit InputFile(const std::string& lines)
        : path(std::filesystem::temp_directory_path() /
               ("prospector-input-" + std::to_string(::getpid()) + ".jsonl")) {
        // The temporary stream is closed at the end of this statement, so the whole script is on
        // disk before a run opens it.
        std::ofstream(path) << lines;
    }
    ~InputFile() { std::filesystem::remove(path); }
    std::filesystem::path path;
};

std::string touchLine(int frame, int finger, const char* phase, float x, float y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"touch\": " + std::to_string(finger) +
           ", \"phase\": \"" + phase + "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
           "}\n";
}

TEST(BlackBoxControls, AFingerOnTheStickTurnsTheShipWhileAnotherHoldsFire) {
    // On 1920 x 1080 the stick rests at (346, 216) and the fire button lies at (1632, 259).
    std::string lines = touchLine(10, 1, "began", 346, 216);
    // The finger drags 6 pixels a frame, from x = 352 at frame 11 to 466 at frame 30. No line
    // lifts it, so it still holds the stick when the run ends.
    for (int f = 11; f <= 30; ++f)
        lines += touchLine(f, 1, "moved", 346.0f + 6.0f * float(f - 10), 216);
    // This line follows the ones up to frame 30, so the script is not in frame order. The second
    // finger is never lifted either.
    lines += touchLine(12, 2, "began", 1632, 259);
    const InputFile input(lines);
    const LevelRun r = runLevel("level1", 1, {"--frames", "60", "--input", input.path.string()});
    ASSERT_EQ(r.run.status, 0) << r.run.err;
    ASSERT_TRUE(r.dump.is_object());
    expectCleanLog(r.dump);

    const nlohmann::json* ship = findObject(r.dump, "ship");
    ASSERT_NE(ship, nullptr);
    // A small left turn would read as negative or as just under 360, so the bounds 5 and 180
    // accept a right turn only.
    const float yaw = (*ship)["rotation"][1].get<float>();
    EXPECT_GT(yaw, 5.0f);
    EXPECT_LT(yaw, 180.0f) << "a finger moving right turns the ship right";

    const auto beams = objectsTagged(r.dump, "beam");
    ASSERT_GE(beams.size(), 2u);
    // Speed is taken in the horizontal plane, from the x and z components.
    for (const nlohmann::json* b : beams)
        EXPECT_GT(
            std::hypot((*b)["body"]["velocity"][0].get<float>(), (*b)["body"]["velocity"][2].get<float>()),
            10.0f);
    // The knob is held off its rest position by the finger that is still down.
    const nlohmann::json* knob = findObject(r.dump, "joystick");
    ASSERT_NE(knob, nullptr);
    // Positions here are fractions of the screen: 0.18 x 1920 is about 346, the rest position. The
    // finger went 120 pixels, or 0.0625 of the width, so the knob has to stop at 0.05.
    EXPECT_NEAR((*knob)["position"][0].get<float>(), 0.18f + 0.05f, 1e-4);
}

TEST(BlackBoxControls, ACalibrationRunStoresTheLevelAxisAndReturnsToTheMenu) {
    struct Case {
        const char* accel;
        int stored;
    };
    // The two readings swap their first two components: a dominant second one must store 1, a
    // dominant first one 2.
    const Case cases[] = {{"[0.2, -0.9, -0.3]", 1}, {"[0.9, 0.2, -0.3]", 2}};
    for (const Case& c : cases) {
        const InputFile input(std::string("{\"frame\": 0, \"accel\": ") + c.accel + "}\n");
        const LevelRun r = runLevel("calibration", 1, {"--frames", "960", "--input", input.path.string()});
        ASSERT_EQ(r.run.status, 0) << r.run.err;
        ASSERT_TRUE(r.dump.is_object());
        expectCleanLog(r.dump);
        EXPECT_EQ(r.dump["prefs"]["XorY"], c.stored) << c.accel;
        // The list includes the starting scene, so two entries mean exactly one change of scene.
        ASSERT_EQ(r.dump["sceneLoads"].size(), 2u) << c.accel;
        EXPECT_EQ(r.dump["sceneLoads"][0]["scene"], "calibration");
        EXPECT_EQ(r.dump["sceneLoads"][1]["scene"], "entrance");
        int blasts = 0;
        for (const nlohmann::json& s : r.dump["sounds"])
            blasts += s["clip"] == "explosion" ? 1 : 0;
        EXPECT_EQ(blasts, 3) << c.accel;
    }
}

} // namespace
