// The ship in a real level: volleys with fire held through the creation period, and the wrap at an edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

std::vector<int> framesPlaying(const Json& dump, const std::string& clip) {
    std::vector<int> frames;
    for (const Json& s : dump["sounds"])
        if (s["clip"] == clip) frames.push_back(s["frame"]);
    return frames;
}

double coord(const Json& object, int axis) {
    return object["position"][axis].get<double>();
}

struct VolleyCase {
    int ship;
    int gunPower;
    int lowered; // beams of a volley 0.2 below their muzzle
};

void PrintTo(const VolleyCase& c, std::ostream* os) {
    *os << "ship" << c.ship;
}

class BlackBoxShipVolleys : public testing::TestWithParam<VolleyCase> {};

// 120 frames of 0.007 s: the cool-down of 0.2 s lets a volley through every 29th frame step (frames 28,
// 57, 86, 115), and 0.84 s is too short for a beam to reach an edge, so every beam spawned is either
// still in flight or was spent on a target with its hit sound.
TEST_P(BlackBoxShipVolleys, FireHeldFiresOneSoundedVolleyPerCoolDownAndTouchesNothing) {
    const VolleyCase c = GetParam();
    const LevelRun level = runLevel(
        "level1", c.ship, {"--frames", "120", "--dt", "0.007", "--input", fixtureInput("fire_held.jsonl")});
    ASSERT_EQ(level.run.status, 0) << level.run.err;
    const Json& dump = level.dump;
    ASSERT_TRUE(dump.is_object());
    expectCleanLog(dump);

    EXPECT_EQ(framesPlaying(dump, "shot"), (std::vector<int>{28, 57, 86, 115}));
    const std::vector<const Json*> beams = objectsTagged(dump, "beam");
    const size_t spent = framesPlaying(dump, "tiny_explosion").size();
    EXPECT_EQ(beams.size() + spent, 4u * c.gunPower) << spent << " spent on targets";

    // The newest volley, nearest the nose: gunPower beams, each at a muzzle's x, the lowered ones 0.2 down.
    const Json* ship = findObject(dump, "ship");
    const Json* muzzle = findObject(dump, "muzzle");
    const Json* muzzle2 = findObject(dump, "muzzle2");
    ASSERT_TRUE(ship && muzzle && muzzle2);
    ASSERT_GE(beams.size(), static_cast<size_t>(c.gunPower));
    std::vector<const Json*> byDistance = beams;
    std::sort(byDistance.begin(), byDistance.end(),
              [](const Json* a, const Json* b) { return coord(*a, 2) < coord(*b, 2); });
    const double newest = coord(*byDistance.front(), 2);
    int inVolley = 0;
    int lowered = 0;
    for (const Json* beam : byDistance) {
        if (std::abs(coord(*beam, 2) - newest) > 0.5) continue;
        ++inVolley;
        const double x = coord(*beam, 0);
        EXPECT_TRUE(std::abs(x - coord(*muzzle, 0)) < 1e-4 || std::abs(x - coord(*muzzle2, 0)) < 1e-4) << x;
        const double drop = coord(*muzzle, 1) - coord(*beam, 1);
        EXPECT_TRUE(std::abs(drop) < 1e-4 || std::abs(drop - 0.2) < 1e-4) << drop;
        lowered += std::abs(drop - 0.2) < 1e-4;
        EXPECT_GT(coord(*beam, 2), coord(*muzzle, 2)) << "beams fly out of the nose";
    }
    EXPECT_EQ(inVolley, c.gunPower);
    EXPECT_EQ(lowered, c.lowered);

    // Still in the creation period: nothing touched the ship.
    const Json fields = scriptFields(*ship, "Ship");
    EXPECT_EQ(fields["isOnCration"], true);
    EXPECT_EQ((*ship)["position"], Json::array({0.0, 0.0, 0.0}));
    EXPECT_EQ((*ship)["body"]["sleeping"], false);
    EXPECT_EQ(findObject(dump, "ship_explosion"), nullptr);
    const Json hud = scriptFields(*findObject(dump, "scripts"), "guiController");
    EXPECT_EQ(hud["lifeLeft"], 3);
    EXPECT_EQ(hud["goldNumber"], 0);
    EXPECT_EQ(hud["enemiesLeft"],
              hud["enemyNumber"].get<int>() - static_cast<int>(framesPlaying(dump, "explosion").size()))
        << "only beams remove targets";
}

INSTANTIATE_TEST_SUITE_P(GunPowers, BlackBoxShipVolleys,
                         testing::Values(VolleyCase{1, 1, 0}, VolleyCase{2, 2, 0}, VolleyCase{4, 3, 1},
                                         VolleyCase{5, 4, 2}),
                         [](const testing::TestParamInfo<VolleyCase>& info) {
                             return "ship" + std::to_string(info.param.ship);
                         });

// Thrust held from the start: the ship crosses the top edge (z = 70) within its creation period, comes
// back 20 units inside the bottom edge (z = -70) still flying up, and the camera follows at once.
TEST(BlackBoxShip, CrossingTheTopEdgeWrapsTheShipAndTheCameraFollows) {
    const LevelRun level =
        runLevel("level1", 1, {"--frames", "220", "--input", fixtureInput("thrust_held.jsonl")});
    ASSERT_EQ(level.run.status, 0) << level.run.err;
    const Json& dump = level.dump;
    ASSERT_TRUE(dump.is_object());
    expectCleanLog(dump);
    const Json* ship = findObject(dump, "ship");
    const Json* camera = findObject(dump, "camera");
    ASSERT_TRUE(ship && camera);
    const double z = coord(*ship, 2);
    EXPECT_GT(z, -50.0);
    EXPECT_LT(z, -30.0) << "not wrapped";
    EXPECT_EQ(coord(*ship, 0), 0.0);
    EXPECT_GT((*ship)["body"]["velocity"][2].get<double>(), 20.0);
    EXPECT_NEAR(coord(*camera, 0), 0.0, 1e-4);
    EXPECT_NEAR(coord(*camera, 2), z - 10.0, 1e-3) << "the camera stays 10 behind the ship";
}

} // namespace
