// The shelf of a window's recordings: the latest runs are kept, a best beside them, and a best that
// cannot be played is refused with its reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/replay/ReplayShelf.h"

namespace {

namespace fs = std::filesystem;

// The frame count doubles as a mark: a run read back from disk can be told from the others by how
// many frames it has.
Replay runOf(const std::string& scene, int frames) {
    Replay run;
    run.start.version = PROSPECTOR_VERSION;
    run.start.scene = scene;
    for (int f = 0; f < frames; ++f)
        run.frames.push_back(ReplayFrame{0.016f, std::nullopt, {}});
    return run;
}

TEST(ReplayShelf, KeepsTheLatestRunsAndEachScenesBestAndRefusesADamagedBest) {
    // The process id keeps two test processes out of each other's folder, and clearing it first
    // drops what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("prospector-shelf-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ReplayShelf shelf;
    EXPECT_FALSE(shelf.hasBest("level1")) << "a closed shelf keeps nothing";
    // Keeping a run before open() must do nothing at all, not even create the folder.
    shelf.keep(runOf("level1", 1), true);
    EXPECT_FALSE(fs::exists(dir));

    shelf.open((dir / ReplayShelf::kFolderName).string());
    shelf.keep(runOf("level1", 7), true);
    // With the level1 run this makes kKeptRuns + 5 runs, so the oldest files have to go. The
    // level1 best must outlast that, though its run was the first one kept.
    for (size_t i = 0; i < ReplayShelf::kKeptRuns + 4; ++i)
        shelf.keep(runOf("level2", 3), false);
    size_t runs = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / ReplayShelf::kFolderName))
        runs += e.path().filename().string().ends_with("-best.jsonl") ? 0 : 1;
    EXPECT_EQ(runs, ReplayShelf::kKeptRuns);
    ASSERT_TRUE(shelf.hasBest("level1"));
    EXPECT_FALSE(shelf.hasBest("level2"));

    std::string error;
    ASSERT_TRUE(shelf.watchBest("level1", &error)) << error;
    const std::optional<Replay> watched = shelf.takeWatchRequest();
    ASSERT_TRUE(watched.has_value());
    EXPECT_EQ(watched->frames.size(), 7u);
    EXPECT_FALSE(shelf.takeWatchRequest().has_value()) << "a request is taken once";

    // The text stops in the middle of a key, as a file would if its writing had been cut off.
    std::ofstream(shelf.bestPath("level1"), std::ios::trunc) << "{\"replay\": 1, \"vers";
    EXPECT_FALSE(shelf.watchBest("level1", &error));
    EXPECT_NE(error.find("damaged recording"), std::string::npos) << error;
    // A refused best must leave no request behind, or the game would start playing nothing.
    EXPECT_FALSE(shelf.takeWatchRequest().has_value());
    fs::remove_all(dir);
}

} // namespace
