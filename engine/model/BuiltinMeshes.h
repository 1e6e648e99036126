#pragma once
// The meshes a MeshRenderer can name, generated in code: "cube" (side 1), "sphere" (radius 0.5),
// "quad" (1 x 1 in the x-y plane, facing -z, uv (0, 0) at the bottom left), "cylinder" and "capsule"
// (radius 0.5, height 2 along y) and "ship" (a dart 2.8 long whose nose points along +z), all centred
// on the origin.
#include <optional>
#include <string_view>

#include "engine/model/MeshData.h"

class BuiltinMeshes {
public:
    // nullopt for a name that is not one of the built-in meshes.
    static std::optional<MeshData> make(std::string_view name);
};
