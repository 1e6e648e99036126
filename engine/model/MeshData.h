#pragma once
// Meshes and models as plain data, before they reach the GPU. Texture coordinates have (0, 0) at the
// bottom left of an image, whose rows are stored top first.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles, three vertices each.
struct MeshData {
    std::vector<MeshVertex> vertices;
};

// An RGBA8 image, rows top first.
struct ModelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Metallic-roughness material. Texture fields index the model's images; -1 is none.
struct Material {
    Vec4 baseColor{1.0f};
    float metallic = 0.0f;
    float roughness = 0.6f;
    Vec3 emissive{0.0f};
    int baseColorTexture = -1;
    int metallicRoughnessTexture = -1;
    int normalTexture = -1;
    int emissiveTexture = -1;
};

struct ModelPart {
    MeshData mesh;
    Material material;
};

// What a MeshRenderer draws: one or more parts in the model's own space.
struct Model {
    std::string name;
    std::vector<ModelPart> parts;
    std::vector<ModelImage> images;
};
