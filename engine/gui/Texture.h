#pragma once
// A texture known by name; the renderer decodes its pixels.
#include <string>

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::string png{}; // the file as read, so the renderer does not read it again
};
