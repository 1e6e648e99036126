#pragma once
// Where a frame is drawn, as the one who made it knows it: a framebuffer (0 is the window's own), its
// size in pixels and whether it holds several samples a pixel. The renderer is told, never asks GL:
// in a browser every query of GL state waits for the GPU process.
#include "engine/core/Math.h"
#include "engine/render/GlApi.h"

struct DrawTarget {
    GLuint framebuffer = 0;
    Vec2 size{0.0f};
    bool multisampled = false;
};
