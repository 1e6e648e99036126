#include <string>
#include <vector>

#include "app/WindowIcon.h"
#include "engine/app/App.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    AppConfig config;
    // The game's own pilot flies the ship the level spawns, named "ship", under --autopilot.
    config.autopilotScript = "Autopilot";
    config.autopilotShip = "ship";
    config.autopilotCarrier = "Ship";
    // The desktop entry dist/org.starprospector.StarProspector.desktop names the same class.
    config.appId = "org.starprospector.StarProspector";
    config.windowIcon = windowIcon();
    return App::run(args, config);
}
