#pragma once
// The options of the prospector executable, in the manner of a GNU program: `--name value` and
// `--name=value`, `--` ends the options. Each option is one row of a table (name, value name, help,
// what it sets), which both the parser and the help text read, so a new option is one row.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Platform.h"

struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool mute = false;
    std::string scene;
    int frames = 600;
    float dt = 1.0f / 60.0f;
    uint64_t seed = 1;
    std::string prefsFile;
    std::string inputFile;
    std::string dumpFile;
    std::string screenshotFile;
    std::string settingsFile;
    std::string language;
    int screenWidth = 1280;
    int screenHeight = 720;
    // --screen was given: it wins over the window's remembered size and place.
    bool screenGiven = false;
    int guiPasses = 1;
    std::string dataDir;
    bool autopilot = false;
    std::optional<Platform> platform;
    std::string recordFile;
    std::string replayFile;

    // One option. `valueName` is null for a flag; `set` gets the option's name (for messages) and its
    // value (empty for a flag) and throws UsageError for a bad value.
    struct Option {
        const char* name;
        const char* valueName;
        const char* help;
        void (*set)(CommandLine& c, const std::string& name, const std::string& value);
    };
    static std::span<const Option> options();

    // Throws UsageError with one line naming the option or value that is wrong.
    static CommandLine parse(const std::vector<std::string>& args);
    // The help text: a usage line, then one line per option.
    static std::string usage();
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
