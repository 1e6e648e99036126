// Hunters in a shipped level, run untouched: the big enemy arrives, chases, fires, and its shots wear the
// ship down.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

LevelRun runLevel3(int frames) {
    return runLevel("level3", 1, {"--frames", std::to_string(frames), "--seed", "5"});
}

const Json* onlyBigEnemy(const Json& dump) {
    const std::vector<const Json*> found = objectsTagged(dump, "big_enemy");
    return found.size() == 1 ? found.front() : nullptr;
}

std::vector<int> framesOf(const Json& dump, const std::string& clip) {
    std::vector<int> frames;
    for (const Json& s : dump["sounds"])
        if (s["clip"] == clip) frames.push_back(s["frame"].get<int>());
    return frames;
}

// The first big enemy comes at 16 s (frame 960 at 1/60 s), heads for the ship and fires on it.
TEST(BlackBoxHunters, TheFirstBigEnemyArrivesAtSixteenSecondsChasesAndFires) {
    const LevelRun before = runLevel3(955);
    const LevelRun arrived = runLevel3(975);
    const LevelRun later = runLevel3(1260);
    for (const LevelRun* run : {&before, &arrived, &later}) {
        ASSERT_EQ(run->run.status, 0) << run->run.err;
        ASSERT_TRUE(run->dump.is_object());
        expectCleanLog(run->dump);
    }
    EXPECT_TRUE(objectsTagged(before.dump, "big_enemy").empty());
    EXPECT_TRUE(framesOf(later.dump, "enemy_shot").size() >= 2);
    for (const int frame : framesOf(later.dump, "enemy_shot"))
        EXPECT_GT(frame, 960);

    const Json* first = onlyBigEnemy(arrived.dump);
    const Json* chasing = onlyBigEnemy(later.dump);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(chasing, nullptr);
    const Json fields = scriptFields(*chasing, "BigEnemy");
    EXPECT_EQ(fields["targetShipName"], "ship1");
    EXPECT_FALSE(fields["target"].is_null());
    EXPECT_LT(fields["distance"].get<float>(), scriptFields(*first, "BigEnemy")["distance"].get<float>())
        << "it closed in on the ship";
    EXPECT_LT(fields["distance"].get<float>(), 80.0f);
}

// Every third enemy-beam hit costs a life: each hit shows as a run of the HUD's hit sound in consecutive
// frames, one shooter's shots 2 s apart never merge.
TEST(BlackBoxHunters, EveryThirdEnemyBeamHitCostsTheShipALife) {
    const LevelRun run = runLevel3(1800);
    ASSERT_EQ(run.run.status, 0) << run.run.err;
    ASSERT_TRUE(run.dump.is_object());
    int hits = 0;
    int last = -10;
    for (const int frame : framesOf(run.dump, "ship_hit")) {
        if (frame != last + 1) ++hits;
        last = frame;
    }
    ASSERT_GE(hits, 3) << "a ship that sits still is hit";
    const Json hud = scriptFields(*findObject(run.dump, "scripts"), "guiController");
    const Json ship = scriptFields(*findObject(run.dump, "ship"), "Ship");
    EXPECT_EQ(hud["lifeLeft"], 3 - hits / 3) << hits << " hits";
    EXPECT_EQ(ship["countToDie"], 3 - hits % 3) << hits << " hits";
}

} // namespace
