#pragma once
// Where a run's recordings are kept: the folder "replays" beside the saved progress (in a window, the
// per-user folder). Each recorded run is a file of its own, "<date>-<time>-<scene>.jsonl"; the latest
// kKeptRuns are kept. The game says which run is the best of its scene (keepRunAsBest); that run is
// also kept as "<scene>-best.jsonl", which only a later best replaces. The game asks to watch a best
// (watchBest); the driver picks the request up at the end of the frame.
#include <optional>
#include <string>
#include <string_view>

#include "engine/replay/Replay.h"

class ReplayShelf {
public:
    static constexpr const char* kFolderName = "replays";
    static constexpr size_t kKeptRuns = 20;

    // Keeps recordings in `folder` from now on (made at the first one kept); empty keeps none.
    void open(std::string folder) { folder_ = std::move(folder); }
    const std::string& folder() const { return folder_; }
    bool isOpen() const { return !folder_.empty(); }

    // --- for the game ---
    // The run being recorded now is the best of its scene so far.
    void keepRunAsBest() { runIsBest_ = true; }
    bool hasBest(std::string_view scene) const;
    // Reads the best run of `scene` to be watched from the end of this frame. False, with the reason in
    // `error` (and a warning logged), when there is none or it cannot be played.
    bool watchBest(std::string_view scene, std::string* error);

    // --- for the driver ---
    // A recorded run starts: it is no best until the game says so.
    void runStarted() { runIsBest_ = false; }
    bool runIsBest() const { return runIsBest_; }
    // Writes a finished run, as the best of its scene too when `best`, and lets the oldest runs beyond
    // kKeptRuns go. Trouble is logged, never thrown: a run that cannot be kept costs the game nothing.
    void keep(const Replay& run, bool best);
    // The recording the game asked to watch, once.
    std::optional<Replay> takeWatchRequest();

    std::string bestPath(std::string_view scene) const;

private:
    void dropOldRuns() const;

    std::string folder_;
    bool runIsBest_ = false;
    std::optional<Replay> watch_;
};
