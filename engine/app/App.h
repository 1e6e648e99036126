#pragma once
#include <string>
#include <vector>

// The prospector executable: parses the command line and runs headless or in a window.
// Exit status: 0 done, 1 a scene or file could not be used, 2 bad command line.
class App {
public:
    static int run(const std::vector<std::string>& args);
};
