// The whole game through the executable, by scripted clicks at 1280x720 from an empty saved progress:
// main menu, hangar, level select, a level to its results and back, then buying a ship and a level.
// Each step replays the same input from the start for more frames, so the state after every step is
// read from its own dump and prefs file.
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

// Centres of the menu buttons at 1280x720.
constexpr int kPlayGame[] = {640, 244};
constexpr int kHangarPlay[] = {1096, 684};
constexpr int kHangarNext[] = {1244, 378};
constexpr int kHangarUnlock[] = {640, 684};
constexpr int kDialogOk[] = {486, 504};
constexpr int kLevel1[] = {256, 367};
constexpr int kLevel2[] = {512, 367};

class MenuLoop {
public:
    explicit MenuLoop(const std::string& startPrefs) {
        dir_ = fs::temp_directory_path() / ("prospector-loop-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(dir_ / "start.json") << startPrefs;
    }
    ~MenuLoop() { fs::remove_all(dir_); }

    void accel(int frame, const char* reading) {
        input_ += R"({"frame": )" + std::to_string(frame) + R"(, "accel": )" + reading + "}\n";
    }

    void click(int frame, const int (&at)[2]) {
        input_ += R"({"frame": )" + std::to_string(frame) + R"(, "click": [)" + std::to_string(at[0]) + ", " +
                  std::to_string(at[1]) + "]}\n";
    }

    // Plays the clicks so far for `frames` frames from the starting progress; the dump of the last frame.
    Json runTo(int frames) {
        fs::copy_file(dir_ / "start.json", dir_ / "prefs.json", fs::copy_options::overwrite_existing);
        std::ofstream(dir_ / "input.jsonl") << input_;
        const ProspectorRun run =
            runProspector({"--headless", "--scene", "entrance", "--frames", std::to_string(frames), "--dt",
                           "0.016667", "--seed", "7", "--prefs", (dir_ / "prefs.json").string(), "--input",
                           (dir_ / "input.jsonl").string(), "--dump", "-"});
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out, nullptr, false);
    }

    // The saved progress as the last run left it on disk.
    Json prefsFile() const {
        std::ifstream in(dir_ / "prefs.json");
        return Json::parse(in, nullptr, false);
    }

private:
    fs::path dir_;
    std::string input_;
};

int musicId(const Json& dump) {
    const Json* music = findObject(dump, "_backgroundmusic");
    return music == nullptr ? -1 : (*music)["id"].get<int>();
}

// The centre of the last frame's draw whose text reads `caption` (blanks around it aside).
bool centreOfCaption(const Json& dump, const std::string& caption, int (&at)[2]) {
    for (const Json& d : dump["gui"]) {
        std::string text = d["text"];
        text.erase(0, text.find_first_not_of(' '));
        if (text != caption) continue;
        at[0] = int(d["rect"][0].get<float>() + 0.5f * d["rect"][2].get<float>());
        at[1] = int(d["rect"][1].get<float>() + 0.5f * d["rect"][3].get<float>());
        return true;
    }
    return false;
}

void expectProgress(const Json& prefs, int gold, int ship, int selected, int level) {
    EXPECT_EQ(prefs.value("totalGolds", -1), gold);
    EXPECT_EQ(prefs.value("shipNumber", -1), ship);
    EXPECT_EQ(prefs.value("selectedShip", -1), selected);
    EXPECT_EQ(prefs.value("levelNumber", -1), level);
}

// Whether `clip` started playing in `frame`.
bool playedAt(const Json& dump, const std::string& clip, int frame) {
    for (const Json& s : dump["sounds"])
        if (s["clip"] == clip && s["frame"] == frame) return true;
    return false;
}

// The frame of the n-th load of `scene` in the dump (-1 when there is none); the scene starts in the next.
int loadFrame(const Json& dump, const std::string& scene, int n = 1) {
    for (const Json& l : dump["sceneLoads"])
        if (l["scene"] == scene && --n == 0) return l["frame"].get<int>();
    return -1;
}

TEST(BlackBoxMenus, TheWholeLoopFromAnEmptyProgressWithTheProgressFileAfterEachStep) {
    MenuLoop loop("{}");
    // The first visit seeds the progress and sends the player to the calibration, where the device
    // held with its x axis level decides for the x axis and leads back to the main menu.
    loop.accel(0, "[0.0, -0.95, -0.3]");
    Json dump = loop.runTo(1500);
    ASSERT_EQ(loadFrame(dump, "calibration"), 0);
    const int back = loadFrame(dump, "entrance", 2);
    ASSERT_GT(back, 0) << "the calibration returns to the main menu";
    EXPECT_EQ(dump["scene"], "entrance");
    Json prefs = loop.prefsFile();
    expectProgress(prefs, 1000, 1, 1, 1);
    EXPECT_EQ(prefs.value("XorY", -1), 1);
    const int music = musicId(dump);
    ASSERT_GE(music, 0);

    const int t = back + 5;
    loop.click(t, kPlayGame);
    dump = loop.runTo(t + 3);
    EXPECT_EQ(dump["scene"], "shipselect");
    EXPECT_EQ(musicId(dump), music) << "the music object survives the load";

    loop.click(t + 5, kHangarPlay);
    dump = loop.runTo(t + 8);
    EXPECT_EQ(dump["scene"], "sections");
    EXPECT_EQ(musicId(dump), music);

    loop.click(t + 10, kLevel1);
    dump = loop.runTo(t + 13);
    EXPECT_EQ(dump["scene"], "level1");
    EXPECT_EQ(musicId(dump), -1) << "the level removes the menu music";
    EXPECT_TRUE(playedAt(dump, "level_theme", loadFrame(dump, "level1") + 1)) << "and plays its own";
    ASSERT_NE(findObject(dump, "ship"), nullptr);
    EXPECT_EQ((*findObject(dump, "ship"))["tag"], "ship1");

    // Untouched, the level ends within its minute and four seconds; the results bank the winnings.
    dump = loop.runTo(t + 4400);
    EXPECT_EQ(dump["scene"], "level1");
    int main[2];
    ASSERT_TRUE(centreOfCaption(dump, "Main", main)) << "the results screen offers Main";
    const int banked = loop.prefsFile().value("totalGolds", -1);
    EXPECT_GE(banked, 1000);
    loop.click(t + 4401, main);
    dump = loop.runTo(t + 4404);
    EXPECT_EQ(dump["scene"], "entrance");
    EXPECT_GE(musicId(dump), 0) << "the menu music is back";
    EXPECT_TRUE(playedAt(dump, "menu_theme", loadFrame(dump, "entrance", 3) + 1));
    expectProgress(loop.prefsFile(), banked, 1, 1, 1);
}

TEST(BlackBoxMenus, BuyingAShipAndALevelThenFlyingIt) {
    MenuLoop loop(
        R"({"XorY": 1, "selectedShip": 1, "totalGolds": 10000, "shipNumber": 1, "levelNumber": 1})");
    loop.click(3, kPlayGame);
    loop.click(6, kHangarNext);
    loop.click(8, kHangarUnlock);
    Json dump = loop.runTo(9);
    EXPECT_EQ(dump["scene"], "shipselect");
    bool named = false;
    for (const Json& d : dump["gui"])
        named |= d["text"] == "Ship 2";
    EXPECT_TRUE(named) << "the dialog names the ship the bank covers";

    loop.click(10, kDialogOk);
    dump = loop.runTo(11);
    expectProgress(loop.prefsFile(), 8000, 2, 2, 1);

    loop.click(12, kHangarPlay);
    loop.click(15, kLevel2);
    dump = loop.runTo(17);
    EXPECT_EQ(dump["scene"], "sections");
    loop.click(18, kDialogOk);
    dump = loop.runTo(19);
    expectProgress(loop.prefsFile(), 5500, 2, 2, 2);

    loop.click(20, kLevel2);
    dump = loop.runTo(23);
    EXPECT_EQ(dump["scene"], "level2");
    ASSERT_NE(findObject(dump, "ship"), nullptr);
    EXPECT_EQ((*findObject(dump, "ship"))["tag"], "ship2") << "the bought ship is the one flown";
}

TEST(BlackBoxMenus, ExitEndsAHeadlessRunCleanlyAndTheDumpSaysSo) {
    MenuLoop loop(R"({"XorY": 1, "selectedShip": 1, "totalGolds": 1000, "shipNumber": 1, "levelNumber": 1})");
    loop.click(3, {171, 684});
    const Json dump = loop.runTo(600);
    EXPECT_EQ(dump["quit"], true);
    EXPECT_EQ(dump["frame"], 3) << "the frame of the click is the last one run";
    bool told = false;
    for (const Json& l : dump["log"])
        told |= l["text"] == "the game quit at frame 3";
    EXPECT_TRUE(told);
}

// A headless run has a tilt sensor only when its input carries readings: without one, the first run
// stays on the main menu with the x axis stored, and the menu can be used at once.
TEST(BlackBoxMenus, AFirstRunWithoutATiltSensorStaysOnTheMainMenu) {
    MenuLoop loop("{}");
    loop.click(3, kPlayGame);
    const Json dump = loop.runTo(6);
    EXPECT_EQ(loadFrame(dump, "calibration"), -1);
    EXPECT_EQ(dump["scene"], "shipselect");
    const Json prefs = loop.prefsFile();
    expectProgress(prefs, 1000, 1, 1, 1);
    EXPECT_EQ(prefs.value("XorY", -1), 1);
}
} // namespace

namespace menus_notice_test {

// The engine's notice about damaged progress comes in the player's language.
TEST(BlackBoxMenus, TheDamagedProgressNoticeSpeaksThePlayersLanguage) {
    const fs::path prefs =
        fs::temp_directory_path() / ("prospector-notice-" + std::to_string(::getpid()) + ".json");
    std::ofstream(prefs) << "{not json";
    const ProspectorRun run = runProspector({"--headless", "--scene", "entrance", "--frames", "3", "--prefs",
                                             prefs.string(), "--language", "Japanese", "--dump", "-"});
    fs::remove(prefs);
    for (const fs::directory_entry& aside : fs::directory_iterator(prefs.parent_path()))
        if (aside.path().filename().string().rfind(prefs.filename().string(), 0) == 0)
            fs::remove(aside.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Json dump = Json::parse(run.out, nullptr, false);
    bool told = false;
    for (const Json& d : dump["gui"])
        told |= d["text"] == "保存した進行状況が壊れていたため、別に保管しました。最初から始めます。";
    EXPECT_TRUE(told);
}

} // namespace menus_notice_test
