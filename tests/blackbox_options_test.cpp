// The player's settings in runs that read and write them (--settings): when a level's touch controls
// show, and the options scene, each of whose controls changes its setting for this run and the next.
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
namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("prospector-options-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

bool drawsTexture(const Json& dump, const std::string& texture) {
    for (const Json& draw : dump["gui"])
        if (draw.value("kind", "") == "texture" && draw.value("texture", "") == texture) return true;
    return false;
}

TEST(BlackBoxTouchControls, ModesOnADesktopAndAPhone) {
    const fs::path dir = scratch("touch");
    const std::string finger = (dir / "finger.jsonl").string();
    std::ofstream(finger) << "{\"frame\": 30, \"touch\": 1, \"phase\": \"began\", \"x\": 900, \"y\": 900}\n"
                             "{\"frame\": 32, \"touch\": 1, \"phase\": \"ended\", \"x\": 900, \"y\": 900}\n";
    const std::string mouse = (dir / "mouse.jsonl").string();
    std::ofstream(mouse) << "{\"frame\": 30, \"touch\": 0, \"phase\": \"began\", \"x\": 900, \"y\": 900}\n"
                            "{\"frame\": 32, \"touch\": 0, \"phase\": \"ended\", \"x\": 900, \"y\": 900}\n";
    struct Case {
        const char* what;
        const char* platform;
        const char* stored; // the settings file's text; "" for none
        const std::string* input;
        bool shownBefore;
        bool shownAfter;
    };
    const Case cases[] = {
        {"desktop, as it comes: hidden until a finger", "linux", "{}", &finger, false, true},
        {"desktop: the mouse is no finger", "linux", "{}", &mouse, false, false},
        {"phone, as it comes: always", "android", "{}", &finger, true, true},
        {"browser, as it comes: always", "web", "{}", &finger, true, true},
        {"desktop, chosen always", "linux", "{\"touchControls\": 1}", &finger, true, true},
        {"phone, chosen never", "android", "{\"touchControls\": 2}", &finger, false, false},
        {"phone, chosen auto", "android", "{\"touchControls\": 0}", &finger, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string settings = (dir / "settings.json").string();
        std::ofstream(settings) << c.stored;
        for (const bool after : {false, true}) {
            const LevelRun run = runLevel("level1", 1,
                                          {"--platform", c.platform, "--settings", settings, "--input",
                                           *c.input, "--frames", after ? "40" : "20"});
            ASSERT_EQ(run.run.status, 0) << run.run.err;
            const bool shown = after ? c.shownAfter : c.shownBefore;
            EXPECT_EQ(drawsTexture(run.dump, "ctl_fire"), shown) << (after ? "after" : "before");
            EXPECT_EQ(drawsText(run.dump, "II"), shown) << "the pause button goes with them";
        }
    }
    // A run without settings keeps to what it always did: the controls show.
    const LevelRun plain = runLevel("level1", 1, {"--frames", "20"});
    EXPECT_TRUE(drawsTexture(plain.dump, "ctl_fire"));
    fs::remove_all(dir);
}

} // namespace
