#pragma once
// A texture known by name; the renderer loads its pixels.
#include <string>

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
};
