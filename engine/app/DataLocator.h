#pragma once
// Finds the folder that holds the game's Assets/. In order: the --data option, the PROSPECTOR_DATA
// variable, share/<application> beside the executable's folder (a moved or unpacked install), the prefix
// the build was configured for, and in developer builds the source tree. A folder named by the player
// (option or variable) is the only one tried, so a mistyped path is reported instead of quietly
// playing other data.
#include <optional>
#include <string>
#include <vector>

struct DataPlaces {
    std::string requested;   // --data, empty when not given
    std::string environment; // PROSPECTOR_DATA, empty when not set
    std::string basePath;    // the executable's folder, empty when unknown
    std::string application; // the name of the data folder under share/ beside it; empty: none
    std::string installDir;  // the configured install prefix's data folder
    std::string sourceDir;   // the source tree; empty in builds that are not developer builds
};

struct DataCandidate {
    std::string path;
    std::string origin; // how the path came about, for the error message
};

class DataLocator {
public:
    // The places of this process: its environment, the executable's folder, this build's folders.
    static DataPlaces current(const std::string& requested, const std::string& application);
    // The folders to try, in order, without repeats.
    static std::vector<DataCandidate> candidates(const DataPlaces& places);
    // The first candidate holding Assets/Scenes (as the platform sees its assets' folders).
    static std::optional<std::string> find(const std::vector<DataCandidate>& candidates);
    // "no game data found (no Assets/Scenes in any of: ...)" with one line per candidate.
    static std::string notFound(const std::vector<DataCandidate>& candidates);
};
