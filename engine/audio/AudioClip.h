#pragma once
#include <string>

// A sound known by name; its length decides how long a non-looping source counts as playing.
struct AudioClip {
    std::string name;
    float length = 1.0f;
};
