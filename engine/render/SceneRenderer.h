#pragma once
// Draws the 3D scene from the main camera: every object with a MeshRenderer. Models and built-in
// meshes are lit in linear light by a key light, a rim light from behind and a sky/ground ambient,
// with their materials' metallic-roughness, normal maps and emissive parts, and written gamma
// encoded; a renderer colour tints them. The scene's particles are drawn after the opaque objects. A
// MeshRenderer that names a texture is that texture times its colour, unlit.
//
// Order: the backdrops first, behind everything (opaque textured surfaces hung below the main camera,
// such as a sky sheet kept at the far end of the view), then opaque lit objects, then the other opaque
// textured ones, then the translucent ones from far to near. A mesh that cannot be had is one warning
// naming it and draws nothing.
//
// Backdrops look the same from frame to frame, so where the target framebuffer has single samples (as a
// window on a CPU rasteriser has) they are drawn once into a picture that each frame starts from, copied
// in place of the clear. The picture is drawn again when one of them (its mesh, texture, colour or
// transform below the camera), the camera's projection or the framebuffer's size changes. On a CPU
// rasteriser a full-screen backdrop was most of a frame's fill. The copy is drawn (PictureCopy).
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/GpuModel.h"
#include "engine/render/ImageProgram.h"
#include "engine/render/InstanceBuffer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/PictureCopy.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/TextureCache.h"

class AssetLibrary;
class Scene;
class SceneObject;

class SceneRenderer {
public:
    // `pictureCopy` and `images` are the renderer's, shared.
    SceneRenderer(const GlApi& gl, TextureCache& textures, const PictureCopy& pictureCopy,
                  const ImageProgram& images, const AssetLibrary& assets);

    // Into `target`, which it binds and clears first. Without a main camera only the clear happens.
    void draw(const Scene& scene, const DrawTarget& target);

    // The world matrix of an object: its parents' transforms, then its own position, rotation, scale.
    static Mat4 worldMatrix(const SceneObject& object);

private:
    // An opaque textured surface fixed to the camera, as far as its picture depends on it.
    struct Backdrop {
        const SceneObject* object;
        const GpuModel* model;
        const GlTexture* texture;
        Vec4 color;
        Mat4 fromCamera;
        bool operator==(const Backdrop&) const = default;
    };
    // A lit program and where its uniforms are.
    struct LitProgram {
        // `defines` go before both sources: MAPPED reads the material's maps, INSTANCED takes the
        // object's matrices and colour from its instance, VERTEX_LIT lights each vertex, not each pixel.
        LitProgram(const GlApi& gl, const char* name, const std::string& defines);
        ShaderProgram program;
        GLint mvp, model, normalMatrix, color, eye, baseColor, metallic, roughness, emissive, maps,
            viewProjection;
    };
    // An opaque lit object drawn in its mesh's instanced draw.
    struct Batched {
        const GpuModel* model;
        bool usual; // whether its transform on screen turns faces as a usual view does
        size_t order;
        Instance instance;
    };

    void clear(Vec2 viewport) const;
    // Objects wholly outside the view are not drawn: the vertices of one cost a CPU rasteriser as
    // much as those in view.
    void setView(const Mat4& viewProjection);
    // The largest stretch `world` gives a length, for the radius of a sphere in its space.
    static float largestScale(const Mat4& world);
    // Whether a sphere in the space of `world`, of largest scale `scale`, may be in view.
    bool inView(const Mat4& world, float scale, Vec3 centre, float radius) const;
    // The pieces of the mesh that may be in view.
    void drawMesh(const GpuMesh& mesh, const Mat4& world) const;
    // Fills backdrops_; true when they and the projection are those of the frame before.
    bool collectBackdrops(const Scene& scene, const SceneObject& camera, const Mat4& projection);
    bool isBackdrop(const SceneObject* object) const;
    // The backdrops, behind whatever the bound framebuffer holds, leaving its depth as it is.
    void drawBackdrops(const Mat4& viewProjection);
    // Draws the picture again unless it is current, copies it into `target` and clears that one's depth.
    void copyPicture(const DrawTarget& target, const Mat4& viewProjection);
    const GpuModel* model(std::string_view name);
    // The GPU copy of a model, with the simplified copy that NAME_coarse.glb holds, if there is one.
    std::unique_ptr<GpuModel> makeModel(const Model& data) const;
    // The model to draw for an object of `world`: its simplified copy where it is under kCoarsePixels across.
    const GpuModel& detailFor(const GpuModel& model, const Mat4& world, const Mat4& viewProjection) const;
    // Gives one model the library has read, and this renderer has not, its GPU copy; from the frame
    // after the one in which the library has more.
    void prepareModels();
    void drawObject(const SceneObject& object, const Mat4& viewProjection);
    // GL_BACK or GL_FRONT faces left out from now on, or GL_NONE for none.
    void cull(GLenum faces);
    // Meshes of specks are lit at their vertices: across a speck the light does not change, and a CPU
    // rasteriser shades every pixel of the blocks of 4 x 4 it touches.
    const LitProgram& programFor(const GpuModel& model, const GpuModel::Part& part, bool instanced) const;
    // The faces of a closed mesh that face inwards, seen through a transform that is `usual` or mirrored.
    static GLenum hiddenFaces(const GpuMesh& mesh, bool usual);
    // Models of meshes not kept in pieces are drawn instanced when opaque and lit.
    static bool instanceable(const GpuModel& model);
    // Adds an opaque lit object to the frame's instances if it may be in view.
    void addInstance(const SceneObject& object, const GpuModel& model, const Mat4& viewProjection);
    // The frame's instances, one draw per mesh part and side culled.
    void drawInstances(const Mat4& viewProjection);
    void bindMaterial(const LitProgram& program, const GpuModel& model, const Material& material);

    const GlApi& gl_;
    TextureCache& textures_;
    const AssetLibrary& assets_;
    // The lit programs, each compiled at its first use or, one a frame, in the frames after this
    // renderer's first: a window's first frame compiles only the programs it draws with.
    enum LitKind { kPlain, kMapped, kPlainInstanced, kMappedInstanced, kVertexLit, kLitKinds };
    const LitProgram& lit(LitKind kind) const;
    // Compiles the first lit program not made yet, if there is one.
    void makeNextLit() const;
    mutable std::array<std::unique_ptr<LitProgram>, kLitKinds> lit_;
    // What every lit program is given each frame, for one made in the middle of it.
    Vec3 eye_{0.0f};
    Mat4 viewProjection_{1.0f};
    bool drawnOnce_ = false;
    const ImageProgram& images_; // textured surfaces, unlit
    ParticleRenderer particles_;
    InstanceBuffer instances_;
    const PictureCopy& pictureCopy_;
    std::map<std::string, std::unique_ptr<GpuModel>, std::less<>> models_;
    std::set<std::string, std::less<>> unknownMeshes_;
    // The library's models still to copy to the GPU, and how many it had when they were listed.
    std::vector<const Model*> modelsToPrepare_;
    size_t modelsListed_ = 0;
    bool listModels_ = false;
    // Kept between frames so that sorting the translucent objects allocates nothing once warm.
    std::vector<std::pair<float, const SceneObject*>> translucent_;
    std::vector<const SceneObject*> textured_;
    std::vector<Batched> batched_;
    std::vector<Instance> instanceData_;
    std::vector<Backdrop> backdrops_;
    std::vector<Backdrop> lastBackdrops_;
    Mat4 lastProjection_{0.0f};
    std::unique_ptr<RenderTarget> picture_;
    // Whether the picture holds lastBackdrops_ as they are.
    bool pictureCurrent_ = false;
    std::array<Vec4, 6> frustum_{};
    // Pixels a unit of length spans on the framebuffer at unit depth.
    float pixelsPerUnit_ = 0.0f;
    GLenum culled_ = GL_NONE;
};
