#pragma once
// The game's 64 px icon (dist/icons/64.png) as PNG bytes, compiled in by the build.
#include <span>

std::span<const unsigned char> windowIcon();
