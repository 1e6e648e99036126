/*
 * Holds the outcome of one parse, each field starting at the value it keeps when its option is
 * absent; for the strings that is empty, which leaves the choice of a default to the code that
 * reads them.
 */
#pragma once
// The options of the prospector executable.
#include <optional>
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
    std::string language;
    int screenWidth = 1280;
    int screenHeight = 720;
    int guiPasses = 1;
    std::string dataDir;
    bool autopilot = false;
    // Empty unless --platform is given; an unknown name ends the parse instead.
    std::optional<Platform> platform;

    // Throws UsageError naming the flag or value that is wrong.
    static CommandLine parse(const std::vector<std::string>& args);
    static const char* usage();
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
