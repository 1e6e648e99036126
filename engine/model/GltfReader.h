#pragma once
// Reads binary glTF 2.0 (.glb) into a Model: every triangle primitive of the default scene's nodes,
// placed by the node transforms, with its metallic-roughness material (base colour, metallic,
// roughness, emissive, and their textures and a normal map where the file has them).
// glTF is right-handed with -x to the right; x is mirrored into this engine's left-handed space, so a
// model's +y stays up and its +z stays forward.
#include <functional>
#include <string>

#include "engine/model/MeshData.h"

class GltfReader {
public:
    // Reads an external resource (a texture image beside the model) named by its plain file name;
    // throws std::runtime_error when it cannot.
    using ResourceReader = std::function<std::string(const std::string& fileName)>;

    // A model draws at most this many vertices (a model of the game has a few thousand).
    static constexpr size_t kMaxVertices = size_t(1) << 21;

    // Throws std::runtime_error whose message starts with `file`.
    static Model read(const std::string& name, const std::string& bytes, const std::string& file,
                      const ResourceReader& readResource);
};
