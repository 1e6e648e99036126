/*
 * Starts the engine with the game's configuration, window icon and arguments, and returns its exit
 * code.
 */
#include <string>
#include <vector>

#include "GameConfig.h"
#include "app/WindowIcon.h"
#include "engine/app/App.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    AppConfig config = gameConfig();
    config.windowIcon = windowIcon();
    return App::run(args, config);
}
