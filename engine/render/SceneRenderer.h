#pragma once
// Draws the 3D scene from the main camera: every object with a MeshRenderer. Models and built-in
// meshes are lit in linear light by a key light, a rim light from behind and a sky/ground ambient,
// with their materials' metallic-roughness, normal maps and emissive parts, and written gamma
// encoded; a renderer colour tints them. The scene's particles are drawn after the opaque objects. A
// MeshRenderer that names a texture is that texture times its colour, unlit. Opaque lit objects first, then
// opaque textured ones, then the translucent ones from far to near. A mesh that cannot be had is one warning
// naming it and draws nothing.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuModel.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

class AssetLibrary;
class Scene;
class SceneObject;

class SceneRenderer {
public:
    SceneRenderer(const GlApi& gl, TextureCache& textures, const AssetLibrary& assets);

    // Into the bound framebuffer, whose size is `viewport` pixels; clears it first. Without a main
    // camera only the clear happens.
    void draw(const Scene& scene, Vec2 viewport);

    // The world matrix of an object: its parents' transforms, then its own position, rotation, scale.
    static Mat4 worldMatrix(const SceneObject& object);

private:
    const GpuModel* model(std::string_view name);
    void drawObject(const SceneObject& object, const Mat4& viewProjection);
    void bindMaterial(const GpuModel& model, const Material& material);

    const GlApi& gl_;
    TextureCache& textures_;
    const AssetLibrary& assets_;
    ShaderProgram shader_;
    ShaderProgram unlitShader_;
    ParticleRenderer particles_;
    std::map<std::string, std::unique_ptr<GpuModel>, std::less<>> models_;
    std::set<std::string, std::less<>> unknownMeshes_;
    // Kept between frames so that sorting the translucent objects allocates nothing once warm.
    std::vector<std::pair<float, const SceneObject*>> translucent_;
    std::vector<const SceneObject*> textured_;
};
