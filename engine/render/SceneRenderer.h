#pragma once
// Draws the 3D scene from the main camera: every object with a MeshRenderer, lit with one fixed
// light, or unlit with its texture when it names one. Opaque colours first, then the translucent ones
// from far to near. An unknown mesh name is one warning naming it and draws nothing.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

class Scene;
class SceneObject;

class SceneRenderer {
public:
    SceneRenderer(const GlApi& gl, TextureCache& textures);

    // Into the bound framebuffer, whose size is `viewport` pixels; clears it first. Without a main
    // camera only the clear happens.
    void draw(const Scene& scene, Vec2 viewport);

    // The world matrix of an object: its parents' transforms, then its own position, rotation, scale.
    static Mat4 worldMatrix(const SceneObject& object);

private:
    const GpuMesh* mesh(std::string_view name);
    void drawObject(const SceneObject& object, const Mat4& viewProjection);

    const GlApi& gl_;
    TextureCache& textures_;
    ShaderProgram shader_;
    std::map<std::string, std::unique_ptr<GpuMesh>, std::less<>> meshes_;
    std::set<std::string, std::less<>> unknownMeshes_;
    // Kept between frames so that sorting the translucent objects allocates nothing once warm.
    std::vector<std::pair<float, const SceneObject*>> translucent_;
};
