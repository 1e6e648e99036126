#include <string>
#include <vector>

#include "engine/app/App.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The game's own pilot flies the ship the level spawns, named "ship", under --autopilot; the runs of
    // the four levels are recorded.
    return App::run(args, AppConfig{"Autopilot", "ship", "Ship", {"level1", "level2", "level3", "level4"}});
}
