#pragma once
#include <string>

// A sound known by name; its length decides how long a non-looping source counts as playing.
struct AudioClip {
    std::string name;
    float length = 1.0f;
    // The clip's file relative to the data folder, and its bytes as read ("" for clips made in code).
    std::string file;
    std::string bytes;
};
