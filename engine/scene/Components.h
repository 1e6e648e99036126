#pragma once
// Plain component data that scene objects carry besides scripts, rigid bodies and colliders.
#include <string>

#include "engine/core/Math.h"

struct Camera {
    bool main = false;
    float fieldOfView = 60.0f; // vertical, degrees
    float nearPlane = 0.3f;
    float farPlane = 1000.0f;
};

struct MeshRenderer {
    std::string mesh;
    Vec4 color{1.0f};
    std::string texture;
};

struct TextLabel {
    std::string text;
    float size = 1.0f;
    Vec4 color{1.0f};
};
