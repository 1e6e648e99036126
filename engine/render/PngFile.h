#pragma once
// Pictures written as PNG files: screenshots of a headless run and of a window.
#include <cstdint>
#include <string>
#include <vector>

class PngFile {
public:
    // RGBA rows from the top; throws std::runtime_error naming the file when it cannot be encoded or
    // written (every write, the flush and the close are checked, so a full disk fails too).
    static void write(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels);
};
