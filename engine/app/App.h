#pragma once
#include <string>
#include <vector>

// The prospector executable: parses the command line and runs headless or in a window.
// Exit status: 0 done, 1 a scene or file could not be used, 2 bad command line.
// What the game gives the app beyond its registered scripts.
struct AppConfig {
    // Under --autopilot the script of this type is attached to the object named `autopilotShip` that
    // carries a script of type `autopilotCarrier`; empty: the build has no autopilot.
    std::string autopilotScript;
    std::string autopilotShip;
    std::string autopilotCarrier;
    // Runs of these scenes played in a window are recorded (and with --record, headless too).
    std::vector<std::string> recordedScenes;
};

class App {
public:
    static int run(const std::vector<std::string>& args, const AppConfig& config = {});
};
