/*
 * Works out where the game data could lie and picks the first place that has it. current() gathers
 * the raw places of this process, candidates() turns them into an ordered list, and find() probes
 * that list; notFound() words the same list for the error. The steps share no state, and
 * candidates() does not look at the disk, so the order can be worked out from made-up places.
 */
#include "engine/app/DataLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AssetFile.h"
#include "engine/core/System.h"

namespace {

// Purely lexical: "/opt/game/bin/" and "demo" give "/opt/game/share/demo", without asking whether
// either folder exists.
std::string besideExecutable(const std::string& basePath, const std::string& application) {
    return (std::filesystem::path(basePath) / ".." / "share" / application).lexically_normal().string();
}

void add(std::vector<DataCandidate>& list, const std::string& path, const char* origin) {
    if (path.empty()) return;
    // Paths are compared as text and the earlier entry stays, so an install prefix equal to the
    // folder beside the executable is listed once, under the latter's origin.
    const bool seen =
        std::any_of(list.begin(), list.end(), [&](const DataCandidate& c) { return c.path == path; });
    if (!seen) list.push_back(DataCandidate{path, origin});
}

} // namespace

DataPlaces DataLocator::current(const std::string& requested, const std::string& application) {
    DataPlaces places;
    places.requested = requested;
    places.application = application;
    if (const char* env = std::getenv("PROSPECTOR_DATA")) places.environment = env;
    places.basePath = System::executableFolder();
    places.installDir = PROSPECTOR_INSTALL_DATA;
#ifdef PROSPECTOR_SOURCE_DATA
    places.sourceDir = PROSPECTOR_SOURCE_DATA;
#endif
    return places;
}

std::vector<DataCandidate> DataLocator::candidates(const DataPlaces& places) {
    std::vector<DataCandidate> list;
    if (!places.requested.empty()) {
        add(list, places.requested, "--data");
        return list;
    }
    if (!places.environment.empty()) {
        add(list, places.environment, "PROSPECTOR_DATA");
        return list;
    }
    if (!places.basePath.empty() && !places.application.empty())
        add(list, besideExecutable(places.basePath, places.application), "beside the executable");
    add(list, places.installDir, "install prefix");
    add(list, places.sourceDir, "source tree");
    return list;
}

std::optional<std::string> DataLocator::find(const std::vector<DataCandidate>& candidates) {
    for (const DataCandidate& c : candidates)
        if (System::isAssetFolder(AssetFile::join(c.path, "Assets/Scenes"))) return c.path;
    return std::nullopt;
}

std::string DataLocator::notFound(const std::vector<DataCandidate>& candidates) {
    std::string text = "no game data found (no Assets/Scenes in any of these folders):";
    for (const DataCandidate& c : candidates)
        text += "\n  " + c.path + " (" + c.origin + ")";
    return text;
}
