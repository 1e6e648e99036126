// Each level run untouched until its end: the level ends by itself, and the HUD's counters, clock and
// life icons stand at their places (1920x1080: margin S = 24, icon size I = 144).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

struct LevelCase {
    const char* scene;
    int targets;      // objects tagged "asteroid" the spawners lay
    bool targetsMove; // drifting targets or hunters can cost lives and vanish by ramming
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.scene;
}

// The first draw of `kind` at exactly `rect`, or nullptr.
const Json* drawAt(const Json& gui, const std::string& kind, const Json& rect) {
    for (const Json& d : gui)
        if (d["kind"] == kind && d["rect"] == rect) return &d;
    return nullptr;
}

void expectTexture(const Json& gui, const Json& rect, const std::string& texture) {
    const Json* d = drawAt(gui, "texture", rect);
    ASSERT_NE(d, nullptr) << texture << " not drawn at " << rect;
    EXPECT_EQ((*d)["texture"], texture) << rect;
}

void expectText(const Json& gui, const std::string& kind, const Json& rect, const std::string& text) {
    const Json* d = drawAt(gui, kind, rect);
    ASSERT_NE(d, nullptr) << kind << " \"" << text << "\" not drawn at " << rect;
    EXPECT_EQ((*d)["text"], text) << rect;
    EXPECT_EQ((*d)["style"], "hud_numbers") << rect;
    EXPECT_EQ((*d)["fontSize"], 57) << "0.03 x 1920, truncated";
}

class BlackBoxLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(BlackBoxLevels, AnUntouchedLevelEndsWithItsHudInPlace) {
    const LevelCase c = GetParam();
    const LevelRun level = runLevel(c.scene, 1, {"--frames", "4200", "--dt", "0.016667"});
    ASSERT_EQ(level.run.status, 0) << level.run.err;
    const Json& dump = level.dump;
    ASSERT_TRUE(dump.is_object()) << level.run.out.substr(0, 200);
    expectCleanLog(dump);

    const Json* holder = findObject(dump, "scripts");
    const Json* shipObject = findObject(dump, "ship");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(shipObject, nullptr) << "the initializer spawned no ship";
    EXPECT_EQ((*holder)["tag"], "scripts");
    const Json hud = scriptFields(*holder, "guiController");
    const Json ship = scriptFields(*shipObject, "Ship");
    ASSERT_FALSE(hud.empty());

    // The HUD counted the whole field: the ship and the spawners started before it.
    EXPECT_EQ(hud["enemyNumber"], c.targets);
    EXPECT_EQ(hud["shipScript"], "ship");
    const int left = hud["enemiesLeft"];
    EXPECT_EQ(left, static_cast<int>(objectsTagged(dump, "asteroid").size()));

    EXPECT_EQ(hud["isGameOver"], true);
    EXPECT_EQ(ship["isGameOver"], true);
    const int lives = hud["lifeLeft"];
    const bool byTime = hud["restSeconds"] == -1;
    if (c.targetsMove) {
        EXPECT_TRUE(byTime || lives < 0) << "ended neither by time nor by lives";
    } else {
        EXPECT_TRUE(byTime);
        EXPECT_EQ(lives, 3);
        EXPECT_EQ(left, c.targets);
    }

    const Json& gui = dump["gui"];
    expectTexture(gui, {24, 24, 144, 144}, "hud_asteroid");
    expectText(gui, "label", {192, 24, 144, 144}, std::to_string(left));
    expectTexture(gui, {360, 24, 144, 144}, "hud_gold");
    expectText(gui, "box", {528, 24, 144, 144}, std::to_string(hud["goldNumber"].get<int>()));
    // Up to three half-size icons side by side, ending S left of the centre.
    const double lifeX[] = {864, 792, 720};
    for (int icon = 1; icon <= 3; ++icon) {
        const Json rect = {lifeX[icon - 1], 984, 72, 72};
        if (lives >= icon)
            expectTexture(gui, rect, "hud_life");
        else
            EXPECT_EQ(drawAt(gui, "texture", rect), nullptr) << "life icon " << icon << " with " << lives;
    }
    const std::string clock =
        hud["displayMin"].get<std::string>() + ":" + hud["displaySec"].get<std::string>();
    if (byTime) {
        EXPECT_EQ(clock, "00:00");
    }
    expectText(gui, "label", {1032, 936, 984, 144}, clock);
}

INSTANTIATE_TEST_SUITE_P(Levels, BlackBoxLevels,
                         testing::Values(LevelCase{"level1", 15, false}, LevelCase{"level2", 26, true},
                                         LevelCase{"level3", 20, true}, LevelCase{"level4", 34, true}),
                         [](const testing::TestParamInfo<LevelCase>& info) { return info.param.scene; });

// A level started from the command line before the main menu ever ran: the progress is seeded as on a
// first run, and ship 1 flies with the camera, the HUD and the results all finding it.
TEST(BlackBoxLevelsFirstRun, ALevelOnAnEmptyProgressFliesShipOne) {
    const RunFolder folder("empty");
    const std::filesystem::path prefs = folder / "prefs.json";
    const ProspectorRun run =
        runProspector({"--headless", "--scene", "level1", "--autopilot", "--frames", "4200", "--dt",
                       "0.016667", "--prefs", prefs.string(), "--dump", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out, nullptr, false);
    ASSERT_TRUE(dump.is_object()) << run.out.substr(0, 200);
    for (const Json& line : dump["log"])
        if (line["level"] != "info") {
            EXPECT_EQ(line["level"], "warning") << line["text"];
            EXPECT_NE(line["text"].get<std::string>().find("\"selectedShip\" is 0"), std::string::npos)
                << line["text"];
        }
    ASSERT_NE(findObject(dump, "ship"), nullptr);
    const Json hud = scriptFields(*findObject(dump, "scripts"), "guiController");
    EXPECT_EQ(hud["shipScript"], "ship");
    EXPECT_EQ(hud["isGameOver"], true);
    EXPECT_LT(hud["enemiesLeft"].get<int>(), hud["enemyNumber"].get<int>()) << "the pilot shot targets";
    EXPECT_EQ(dump["prefs"]["selectedShip"], 1);
    EXPECT_GT(dump["prefs"]["totalGolds"].get<int>(), 1000) << "the results banked onto the seeded 1000";
}

} // namespace
