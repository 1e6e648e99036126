#include <string>
#include <vector>

#include "GameConfig.h"
#include "engine/app/App.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return App::run(args, gameConfig());
}
