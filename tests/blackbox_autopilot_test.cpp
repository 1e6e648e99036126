// The autopilot flies a level from the command line: it is attached to the spawned ship, it plays, and
// a fixed seed gives the same run every time, which the balance table relies on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

TEST(BlackBoxAutopilot, FliesTheShipAndRepeatsItsRunForAFixedSeed) {
    for (const char* level : {"level1", "level4"}) {
        SCOPED_TRACE(level);
        const std::vector<std::string> args = {"--autopilot", "--frames", "1500", "--seed", "11"};
        const LevelRun first = runLevel(level, 1, args);
        const LevelRun again = runLevel(level, 1, args);
        ASSERT_EQ(first.run.status, 0) << first.run.err;
        ASSERT_TRUE(first.dump.is_object());
        expectCleanLog(first.dump);

        const Json* ship = findObject(first.dump, "ship");
        ASSERT_NE(ship, nullptr);
        const Json pilot = scriptFields(*ship, "Autopilot");
        ASSERT_FALSE(pilot.empty()) << "the pilot sits on the spawned ship";
        EXPECT_NE(pilot["mode"], "idle");
        const Json hud = scriptFields(*findObject(first.dump, "scripts"), "guiController");
        EXPECT_LT(hud["enemiesLeft"].get<int>(), hud["enemyNumber"].get<int>()) << "it shot targets";
        EXPECT_GT(hud["goldNumber"].get<int>(), 0) << "it collected gold";

        ASSERT_TRUE(again.dump.is_object());
        EXPECT_EQ(first.dump["objects"], again.dump["objects"]);
        EXPECT_EQ(first.dump["sounds"], again.dump["sounds"]);
    }
}

// Long frames take several physics steps each, so beams meet targets spawned earlier in the same frame,
// before those have started; the kills still run clean.
TEST(BlackBoxAutopilot, LongFramesWithDronesBurstingRunClean) {
    for (const char* level : {"level2", "level4"}) {
        SCOPED_TRACE(level);
        const LevelRun run =
            runLevel(level, 1, {"--autopilot", "--frames", "800", "--dt", "0.1", "--seed", "1"});
        ASSERT_EQ(run.run.status, 0) << run.run.err;
        ASSERT_TRUE(run.dump.is_object());
        expectCleanLog(run.dump);
    }
}

// Without the option nobody flies: the ship stays where the level put it.
TEST(BlackBoxAutopilot, OnlyTheOptionAttachesIt) {
    const LevelRun run = runLevel("level1", 1, {"--frames", "600"});
    ASSERT_TRUE(run.dump.is_object()) << run.run.err;
    const Json* ship = findObject(run.dump, "ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_TRUE(scriptFields(*ship, "Autopilot").empty());
    EXPECT_EQ((*ship)["position"], Json::array({0.0, 0.0, 0.0}));
}

} // namespace
