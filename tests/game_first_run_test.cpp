// The main menu's first-run step: seeding the saved progress and sending an uncalibrated player to the
// tilt calibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "TestScene.h"

namespace {

using Prefs = std::map<std::string, int, std::less<>>;

// A data folder whose only scene is an empty "calibration", so the redirect can be seen to happen.
std::string calibrationOnlyData() {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder. Both tests in one process get the same path, so each removes the folder when it
    // finishes.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("prospector-first-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "Assets" / "Scenes");
    std::ofstream(dir / "Assets" / "Scenes" / "calibration.json")
        << R"({"scene": "calibration", "objects": []})";
    return dir.string();
}

// The exact store a first run must leave when it began empty. XorY is absent because seeding does
// not write it.
const Prefs kSeeded = {{"levelNumber", 1}, {"selectedShip", 1}, {"shipNumber", 1}, {"totalGolds", 1000}};

// Works on its own copy, so kSeeded and the other base maps stay unchanged between rows.
Prefs with(Prefs prefs, const std::string& key, int value) {
    prefs[key] = value;
    return prefs;
}

struct Entry {
    const char* row;
    Prefs before;
    Prefs after;
    bool toCalibration;
    bool tiltSensor = true;
};

// Each row enters the main menu twice: the second entry finds what the first one left.
TEST(FirstRun, SeedsOnceAndSendsAnUncalibratedPlayerToTheCalibration) {
    const Prefs returning = {{"levelNumber", 3}, {"selectedShip", 3}, {"shipNumber", 4}, {"totalGolds", 700}};
    const Entry rows[] = {
        {"empty store", {}, kSeeded, true},
        // Only a store without progress is a first run: a damaged selection alone is mended.
        {"selectedShip 0 beside progress selects ship 1 and keeps the rest",
         {{"selectedShip", 0}, {"totalGolds", 5000}, {"shipNumber", 3}, {"levelNumber", 4}, {"XorY", 1}},
         {{"selectedShip", 1}, {"totalGolds", 5000}, {"shipNumber", 3}, {"levelNumber", 4}, {"XorY", 1}},
         false},
        {"selectedShip below 0 beside progress selects ship 1 and keeps the rest",
         {{"selectedShip", -1}, {"totalGolds", 20}, {"shipNumber", 5}, {"levelNumber", 2}, {"XorY", 2}},
         {{"selectedShip", 1}, {"totalGolds", 20}, {"shipNumber", 5}, {"levelNumber", 2}, {"XorY", 2}},
         false},
        {"selectedShip missing beside a bank selects ship 1 and keeps the bank",
         {{"totalGolds", 50000}},
         {{"selectedShip", 1}, {"totalGolds", 50000}},
         true},
        {"selectedShip 0 alone is a first run",
         {{"selectedShip", 0}, {"XorY", 2}},
         with(kSeeded, "XorY", 2),
         false},
        {"selectedShip 2 with no bank seeds nothing",
         {{"selectedShip", 2}, {"XorY", 2}},
         {{"selectedShip", 2}, {"XorY", 2}},
         false},
        {"XorY 1 stays", with(returning, "XorY", 1), with(returning, "XorY", 1), false},
        {"XorY 3 is not calibrated", with(returning, "XorY", 3), with(returning, "XorY", 3), true},
        {"XorY 0 is not calibrated", with(returning, "XorY", 0), with(returning, "XorY", 0), true},
        {"XorY absent is not calibrated", returning, returning, true},
        // Without a tilt sensor nothing can be calibrated: the x axis is stored and the menu stays.
        {"empty store, no tilt sensor", {}, with(kSeeded, "XorY", 1), false, false},
        {"XorY 3, no tilt sensor", with(returning, "XorY", 3), with(returning, "XorY", 1), false, false},
        {"XorY 2, no tilt sensor", with(returning, "XorY", 2), with(returning, "XorY", 2), false, false},
    };
    const std::string data = calibrationOnlyData();
    for (const Entry& e : rows) {
        SCOPED_TRACE(e.row);
        auto scene = makeTestScene(data);
        scene->input().setTiltSensor(e.tiltSensor);
        for (const auto& [key, value] : e.before)
            scene->prefs().setInt(key, value);
        for (int visit = 1; visit <= 2; ++visit) {
            SCOPED_TRACE("visit " + std::to_string(visit));
            loadTestScene(*scene, R"({"scene": "entrance", "objects": [
                {"name": "firstUse", "scripts": [{"type": "entranceFirstUseControl"}]}]})");
            runFrames(*scene, 1, 0.02f);
            EXPECT_EQ(scene->prefs().values(), e.after);
            EXPECT_EQ(scene->sceneName(), e.toCalibration ? "calibration" : "entrance");
            const auto loads =
                std::count_if(scene->sceneLoads().begin(), scene->sceneLoads().end(),
                              [](const SceneLoadRecord& r) { return r.scene == "calibration"; });
            EXPECT_EQ(loads, e.toCalibration ? visit : 0);
        }
    }
    std::filesystem::remove_all(data);
}

// The seeding writes (and the stored axis of a device without a tilt sensor) reach the disk as one save,
// so no kill can leave a partial first run.
TEST(FirstRun, SeedingIsOneSave) {
    const std::string data = calibrationOnlyData();
    const std::string file = data + "/prefs.json";
    Log::setEcho(false);
    Scene scene(data, PrefStore::open(file));
    loadTestScene(scene, R"({"scene": "entrance", "objects": [
        {"name": "firstUse", "scripts": [{"type": "entranceFirstUseControl"}]}]})");
    runFrames(scene, 2, 0.02f);
    EXPECT_EQ(scene.prefs().writeCount(), 1);
    EXPECT_EQ(PrefStore::open(file).values(), with(kSeeded, "XorY", 1));
    std::filesystem::remove_all(data);
}

// A saved selection damaged on disk ("3", [3]) is dropped by the store; the main menu then mends the
// selection and the player keeps the gold, ships and levels the file still holds.
TEST(FirstRun, ADamagedSelectionOnDiskKeepsTheRestOfTheProgress) {
    const std::string data = calibrationOnlyData();
    const std::string file = data + "/prefs.json";
    Log::setEcho(false);
    for (const char* damaged : {"\"3\"", "[3]"}) {
        SCOPED_TRACE(damaged);
        std::ofstream(file, std::ios::trunc) << "{\"selectedShip\": " << damaged
                                             << ", \"totalGolds\": 50000, \"shipNumber\": 5, "
                                                "\"levelNumber\": 4, \"XorY\": 1}";
        {
            Scene scene(data, PrefStore::open(file));
            loadTestScene(scene, R"({"scene": "entrance", "objects": [
                {"name": "firstUse", "scripts": [{"type": "entranceFirstUseControl"}]}]})");
            runFrames(scene, 1, 0.02f);
        }
        EXPECT_EQ(PrefStore::open(file).values(), (Prefs{{"XorY", 1},
                                                         {"levelNumber", 4},
                                                         {"selectedShip", 1},
                                                         {"shipNumber", 5},
                                                         {"totalGolds", 50000}}));
    }
    std::filesystem::remove_all(data);
}

} // namespace
