// Personal records through the executable: stats.json beside the progress file after a cleared level 1,
// a lost run and a damaged file, "New best!" on the results screen and the best total on the level
// select's tile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelRun.h"

namespace records_blackbox {

using Json = nlohmann::json;
namespace fs = std::filesystem;

constexpr int kLevelFrames = 4200; // creation, the clock and the reveal, at 60 frames a second

// A folder of its own holding a calibrated player's progress, as a --prefs FILE.
class RecordsFolder {
public:
    RecordsFolder() : dir_(fs::temp_directory_path() / ("prospector-records-" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(prefs())
            << R"({"selectedShip": 1, "totalGolds": 1000, "shipNumber": 1, "levelNumber": 1, "XorY": 1})";
    }
    ~RecordsFolder() { fs::remove_all(dir_); }
    fs::path prefs() const { return dir_ / "prefs.json"; }
    fs::path stats() const { return dir_ / "stats.json"; }
    const fs::path& dir() const { return dir_; }

    Json run(const std::string& scene, int frames, const std::vector<std::string>& extra = {}) const {
        std::vector<std::string> args = {
            "--headless",           "--scene", scene, "--prefs", prefs().string(), "--frames",
            std::to_string(frames), "--dump",  "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProspectorRun run = runProspector(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return Json::parse(run.out, nullptr, false);
    }
    Json read(const fs::path& file) const { return Json::parse(std::ifstream(file), nullptr, false); }

private:
    fs::path dir_;
};

bool drawsText(const Json& dump, const std::string& text) {
    for (const Json& d : dump["gui"])
        if (d["text"] == text) return true;
    return false;
}

// The run's winnings as the results screen banked them.
int winnings(const Json& dump) {
    const Json* scripts = findObject(dump, "scripts");
    if (scripts == nullptr) return -1;
    const Json results = scriptFields(*scripts, "GameOver");
    return results["ftotal"].get<int>() - results["totalGolds"].get<int>();
}

TEST(Records, AClearedLevelIsKeptBesideTheProgressAndShownOnItsTileThenALossAndADamagedFile) {
    const RecordsFolder folder;
    const Json cleared = folder.run("level1", kLevelFrames, {"--autopilot", "--seed", "3"});
    ASSERT_TRUE(cleared.is_object());
    const int best = winnings(cleared);
    ASSERT_GT(best, 0);
    EXPECT_TRUE(drawsText(cleared, "New best!"));

    const Json stats = folder.read(folder.stats());
    EXPECT_EQ(stats["level1.runs"], 1);
    EXPECT_EQ(stats["level1.clears"], 1);
    EXPECT_EQ(stats["level1.bestTotal"], best);
    EXPECT_GT(stats["level1.mostGold"].get<int>(), 0);
    EXPECT_GT(stats["level1.mostTimeLeft"].get<int>(), 0);
    EXPECT_GE(stats["level1.bestTotalDate"].get<int>(), 20240101);
    // The progress keeps its own five keys and nothing else.
    const Json progress = folder.read(folder.prefs());
    EXPECT_EQ(progress.size(), 5u) << progress.dump();
    EXPECT_EQ(progress["totalGolds"], 1000 + best);

    const Json sections = folder.run("sections", 3);
    EXPECT_TRUE(drawsText(sections, "Best: " + std::to_string(best))) << sections["gui"].dump();

    // A run flown by nobody times out: a loss counts as a run, not a clear, and beats no best.
    const Json lost = folder.run("level1", kLevelFrames);
    EXPECT_FALSE(drawsText(lost, "New best!"));
    const Json afterLoss = folder.read(folder.stats());
    EXPECT_EQ(afterLoss["level1.runs"], 2);
    EXPECT_EQ(afterLoss["level1.clears"], 1);
    EXPECT_EQ(afterLoss["level1.bestTotal"], best);
    EXPECT_EQ(afterLoss["level1.mostTimeLeft"], stats["level1.mostTimeLeft"]);

    // A damaged file is set aside whole and the records start again; the progress is untouched.
    std::ofstream(folder.stats()) << "{\"level1.runs\": 2, \"level1.bestTot";
    const Json afterDamage = folder.run("level1", kLevelFrames);
    bool setAside = false;
    for (const fs::directory_entry& e : fs::directory_iterator(folder.dir()))
        setAside = setAside || e.path().filename().string().starts_with("stats.json.corrupt-");
    EXPECT_TRUE(setAside);
    const Json fresh = folder.read(folder.stats());
    EXPECT_EQ(fresh["level1.runs"], 1);
    EXPECT_FALSE(fresh.contains("level1.clears"));
    EXPECT_EQ(folder.read(folder.prefs()).size(), 5u);
    EXPECT_TRUE(drawsText(folder.run("sections", 3), "Best: 0"));
}

} // namespace records_blackbox
