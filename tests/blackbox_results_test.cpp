// The end of a level through the executable: the results screen in the dump, the bank in the
// preference file, "Replay" from a scripted click, and the captions in another language.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "LevelRun.h"

namespace {

using Json = nlohmann::json;

constexpr int kBank = 1000;
constexpr int kLevelFrames = 4200; // 4 s of creation, 61 s of clock, 2 s of reveal, at 60 frames a second
// "Replay" on a 1920 x 1080 screen lies at (W - 4I, H - I, 4I, I) = (1344, 936, 576, 144).
constexpr int kReplayX = 1600, kReplayY = 1000;

std::filesystem::path tempFile(const std::string& name) {
    static const RunFolder folder("results");
    return folder / name;
}

// A headless run of level 1 from a preference file holding ship 1 and the bank, with the pilot's input;
// the file as the run left it comes back in `prefs`.
struct ResultsRun {
    LevelRun level;
    Json prefs;
};

ResultsRun runLevel1(const std::vector<Json>& input, int frames, const std::vector<std::string>& extra = {}) {
    const std::filesystem::path prefs = tempFile("prefs.json");
    const std::filesystem::path moves = tempFile("input.jsonl");
    std::ofstream(prefs) << Json{{"selectedShip", 1}, {"totalGolds", kBank}}.dump();
    {
        std::ofstream out(moves);
        for (const Json& line : input)
            out << line.dump() << "\n";
    }
    std::vector<std::string> args = {"--headless",   "--scene",      "level1",
                                     "--prefs",      prefs.string(), "--input",
                                     moves.string(), "--frames",     std::to_string(frames),
                                     "--dt",         "0.016667",     "--screen",
                                     "1920x1080",    "--dump",       "-"};
    args.insert(args.end(), extra.begin(), extra.end());
    ResultsRun result;
    result.level.run = runProspector(args);
    result.level.dump = Json::parse(result.level.run.out, nullptr, false);
    result.prefs = Json::parse(std::ifstream(prefs), nullptr, false);
    std::filesystem::remove(prefs);
    std::filesystem::remove(moves);
    return result;
}

// The sweep pilot's keys, starting at `from`: it fires throughout and flies through a part of the field.
std::vector<Json> sweepPilot(int from) {
    std::vector<Json> lines;
    std::ifstream in(std::string(PROSPECTOR_SOURCE_DIR) + "/tools/pilots/sweep.jsonl");
    for (std::string line; std::getline(in, line);) {
        Json event = Json::parse(line);
        event["frame"] = event["frame"].get<int>() + from;
        lines.push_back(event);
    }
    return lines;
}

const Json* textDrawn(const Json& gui, const std::string& kind, const std::string& text) {
    for (const Json& d : gui)
        if (d["kind"] == kind && d["text"] == text) return &d;
    return nullptr;
}

// The level's winnings as the tally computes them from the HUD's counts and multipliers.
int winnings(const Json& hud) {
    const int timeLeft = hud["timeLeft"];
    return hud["goldNumber"].get<int>() * hud["goldMultiplier"].get<int>() +
           hud["enemyKilled"].get<int>() * hud["enemyMultiplier"].get<int>() +
           timeLeft * hud["timeMultiplier"].get<int>() +
           (timeLeft > 0 ? hud["bonusMultiplier"].get<int>() : 0);
}

Json hudOf(const Json& dump) {
    const Json* holder = findObject(dump, "scripts");
    return holder == nullptr ? Json::object() : scriptFields(*holder, "guiController");
}

TEST(BlackBoxResults, AFinishedLevelShowsItsTallyAndBanksItOnce) {
    const ResultsRun r = runLevel1(sweepPilot(0), kLevelFrames);
    ASSERT_EQ(r.level.run.status, 0) << r.level.run.err;
    const Json& dump = r.level.dump;
    ASSERT_TRUE(dump.is_object());
    expectCleanLog(dump);
    const Json hud = hudOf(dump);
    ASSERT_EQ(hud["isGameOver"], true);
    ASSERT_GT(hud["goldNumber"].get<int>(), 0) << "the pilot collects gold";
    const int won = winnings(hud);

    const Json& gui = dump["gui"];
    for (const char* caption : {"Gold", "Enemy", "Time", "Sub Total", "Total"})
        EXPECT_NE(textDrawn(gui, "label", caption), nullptr) << caption;
    const std::string gold = std::to_string(hud["goldNumber"].get<int>()) + " X " +
                             std::to_string(hud["goldMultiplier"].get<int>()) + " = " +
                             std::to_string(hud["goldNumber"].get<int>() * hud["goldMultiplier"].get<int>());
    EXPECT_NE(textDrawn(gui, "label", gold), nullptr) << gold;
    EXPECT_NE(textDrawn(gui, "label", std::to_string(kBank) + " + " + std::to_string(won)), nullptr);
    EXPECT_NE(textDrawn(gui, "label", "=" + std::to_string(kBank + won)), nullptr);
    EXPECT_NE(textDrawn(gui, "button", "Replay"), nullptr);
    EXPECT_NE(textDrawn(gui, "button", "Main"), nullptr);
    EXPECT_EQ(r.prefs["totalGolds"], kBank + won) << "the file holds the bank plus this level's tally";
}

// The pilot flies the level, "Replay" is clicked once the tally stands, and the pilot flies the new visit.
TEST(BlackBoxResults, ReplayStartsAFreshLevelThatBanksOnlyItsOwnTally) {
    const ResultsRun first = runLevel1(sweepPilot(0), kLevelFrames);
    ASSERT_EQ(first.level.run.status, 0) << first.level.run.err;
    const int firstWon = winnings(hudOf(first.level.dump));

    std::vector<Json> input = sweepPilot(0);
    input.push_back({{"frame", kLevelFrames - 1}, {"click", {kReplayX, kReplayY}}});
    for (const Json& line : sweepPilot(kLevelFrames))
        input.push_back(line);
    const ResultsRun both = runLevel1(input, 2 * kLevelFrames);
    ASSERT_EQ(both.level.run.status, 0) << both.level.run.err;
    const Json& dump = both.level.dump;
    expectCleanLog(dump);
    ASSERT_EQ(dump["sceneLoads"].size(), 2u);
    EXPECT_EQ(dump["sceneLoads"][1]["scene"], "level1");
    EXPECT_EQ(dump["sceneLoads"][1]["frame"], kLevelFrames - 1) << "at the end of the click's frame";

    // One HUD, one results screen and one ship, all of the new visit: its clock started after the load.
    int huds = 0, screens = 0;
    for (const Json& o : dump["objects"])
        for (const Json& s : o["scripts"]) {
            huds += s["type"] == "guiController";
            screens += s["type"] == "GameOver";
        }
    EXPECT_EQ(huds, 1);
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(objectsTagged(dump, "ship1").size(), 1u);
    const Json hud = hudOf(dump);
    EXPECT_GT(hud["startTime"].get<double>(), kLevelFrames * 0.016667);
    EXPECT_EQ(hud["isGameOver"], true);
    EXPECT_GT(hud["goldNumber"].get<int>(), 0) << "the pilot collects gold on the new visit too";
    const Json screen = scriptFields(*findObject(dump, "scripts"), "GameOver");
    EXPECT_EQ(screen["totalGolds"], kBank + firstWon) << "the new screen read the bank afresh";
    EXPECT_EQ(both.prefs["totalGolds"], kBank + firstWon + winnings(hud));
}

TEST(BlackBoxResults, CaptionsComeInThePlayersLanguage) {
    const ResultsRun r = runLevel1({}, kLevelFrames, {"--language", "Turkish"});
    ASSERT_EQ(r.level.run.status, 0) << r.level.run.err;
    const Json& gui = r.level.dump["gui"];
    const bool titled = textDrawn(gui, "label", "Oyun Bitti") || textDrawn(gui, "label", "Bolum Tamamlandi");
    EXPECT_TRUE(titled);
    EXPECT_NE(textDrawn(gui, "button", "Tekrar"), nullptr);
    EXPECT_NE(textDrawn(gui, "button", "Giris"), nullptr);
    EXPECT_EQ(textDrawn(gui, "button", "Replay"), nullptr);
}

// Level 4 with the autopilot, seed 4, read well after its total shows (frames 4300 and 6000): the
// screen and the bank hold what the total showed, and the bank is what the screen shows.
TEST(BlackBoxResults, TheResultsHoldStillOnceTheTotalShows) {
    const auto resultAt = [](int frames) {
        const LevelRun r =
            runLevel("level4", 1, {"--autopilot", "--frames", std::to_string(frames), "--seed", "4"});
        EXPECT_EQ(r.run.status, 0) << r.run.err;
        std::string shown;
        for (const Json& d : r.dump["gui"])
            if (d["text"].get<std::string>().rfind('=', 0) == 0) shown = d["text"];
        return std::pair(shown, r.dump["prefs"].value("totalGolds", -1));
    };
    const auto [early, bankEarly] = resultAt(4300);
    const auto [late, bankLate] = resultAt(6000);
    ASSERT_FALSE(early.empty()) << "the total shows by frame 4300";
    EXPECT_EQ(late, early);
    EXPECT_EQ(bankLate, bankEarly);
    EXPECT_EQ("=" + std::to_string(bankLate), late) << "the bank holds what the screen shows";
}

} // namespace
