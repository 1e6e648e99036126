/*
 * Stores finished runs as files in one folder and hands a scene's best run back for watching.
 * keep() writes a run under a time-stamped name, and under the scene's best name too when asked,
 * then deletes the oldest runs. watchBest() reads a best file into watch_, where it waits until
 * takeWatchRequest() moves it out. With an empty folder name nothing is read or written.
 */
#include "engine/replay/ReplayShelf.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBestSuffix = "-best.jsonl";
constexpr std::string_view kExtension = ".jsonl";

// "20270102-213501": the local time of day to the second, so names sort in the order runs ended.
std::string stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // These zeros are the name when the local time cannot be had.
    char text[32] = "00000000-000000";
    if (localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool isRunFile(const fs::path& path) {
    const std::string name = path.filename().string();
    // A best file ends in ".jsonl" too; if it were not ruled out, dropOldRuns() would count it and
    // in time delete it.
    return name.ends_with(kExtension) && !name.ends_with(kBestSuffix);
}

} // namespace

std::string ReplayShelf::bestPath(std::string_view scene) const {
    return (fs::path(folder_) / (std::string(scene) + std::string(kBestSuffix))).string();
}

bool ReplayShelf::hasBest(std::string_view scene) const {
    std::error_code ec;
    return isOpen() && fs::is_regular_file(bestPath(scene), ec);
}

bool ReplayShelf::watchBest(std::string_view scene, std::string* error) {
    try {
        if (!isOpen()) throw ReplayError("no recordings are kept in this run");
        // A new request replaces one not yet taken; a read that throws leaves the earlier one
        // waiting.
        watch_ = Replay::read(bestPath(scene));
        return true;
    } catch (const ReplayError& e) {
        Log::warning(std::string("replay: ") + e.what());
        if (error != nullptr) *error = e.what();
        return false;
    }
}

std::optional<Replay> ReplayShelf::takeWatchRequest() {
    std::optional<Replay> request = std::move(watch_);
    // A moved-from optional still holds a value, so without the reset the next call would hand out
    // an emptied recording.
    watch_.reset();
    return request;
}

void ReplayShelf::keep(const Replay& run, bool best) {
    if (!isOpen()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        Log::warning("replay: cannot make the folder " + folder_ + ": " + ec.message());
        return;
    }
    std::string name = stamp() + "-" + run.start.scene;
    // A name already taken gets a number: "20270102-213501-Cave", then "20270102-213501-Cave-2".
    for (int n = 2; fs::exists(fs::path(folder_) / (name + std::string(kExtension)), ec); ++n)
        name = stamp() + "-" + run.start.scene + "-" + std::to_string(n);
    try {
        run.write((fs::path(folder_) / (name + std::string(kExtension))).string());
        if (best) run.write(bestPath(run.start.scene));
    } catch (const ReplayError& e) {
        Log::warning(std::string("replay: ") + e.what());
    }
    dropOldRuns();
}

void ReplayShelf::dropOldRuns() const {
    std::vector<fs::path> runs;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && isRunFile(it->path())) runs.push_back(it->path());
    if (runs.size() <= kKeptRuns) return;
    // Oldest first: by when each was written, then by name (runs of one second carry a number).
    const auto written = [&ec](const fs::path& p) { return fs::last_write_time(p, ec); };
    std::sort(runs.begin(), runs.end(), [&](const fs::path& a, const fs::path& b) {
        const auto ta = written(a);
        const auto tb = written(b);
        return ta != tb ? ta < tb : a < b;
    });
    // With 23 runs and 20 to keep, i takes 0, 1 and 2. Adding on the left avoids an unsigned
    // subtraction.
    for (size_t i = 0; i + kKeptRuns < runs.size(); ++i)
        fs::remove(runs[i], ec);
}
