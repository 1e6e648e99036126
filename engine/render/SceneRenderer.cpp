/*
 * Draws the scene's meshes and particles from the main camera. draw() sets the state its helpers
 * rely on (frustum_, pixelsPerUnit_, eye_), then puts down the backdrops, straight or from a kept
 * picture. The other objects follow by kind: lit opaque ones, gathered into batched_ for
 * drawInstances() where their model allows it, then textured ones, then translucent ones from far
 * to near, then particles. Models and shader programs are made when first needed and kept; to
 * spread the cost, a frame may also make one of each ahead.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/CameraProjection.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

// INSTANCED: the object's matrices and colour come with each instance (InstanceBuffer), not as
// uniforms. VERTEX_LIT: the light is worked out at each vertex (kLighting) and only blended across the
// triangle, for meshes of specks.
constexpr const char* kVertexShader = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
#ifdef INSTANCED
in mat4 a_instanceModel;
in mat3 a_instanceNormal;
in vec4 a_instanceColor;
uniform mat4 u_viewProjection;
flat out vec4 v_color;
#else
uniform mat4 u_mvp;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
#endif
#ifdef VERTEX_LIT
uniform vec4 u_color;
uniform vec3 u_eye;
uniform vec4 u_baseColor;
uniform float u_metallic;
uniform float u_roughness;
uniform vec3 u_emissive;
out vec4 v_lit;
#else
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
#endif
void main() {
#ifdef VERTEX_LIT
    vec3 world = (u_model * vec4(a_position, 1.0)).xyz;
    vec3 v = normalize(u_eye - world);
    vec3 n = normalize(u_normalMatrix * a_normal);
    if (dot(n, v) < 0.0) n = -n;
    vec4 base = vec4(toLinear(u_color.rgb), u_color.a) * u_baseColor;
    v_lit = vec4(surfaceColour(base.rgb, u_metallic, u_roughness, u_emissive, n, v), base.a);
    gl_Position = u_mvp * vec4(a_position, 1.0);
#else
    v_uv = a_uv;
#ifdef INSTANCED
    vec4 world = a_instanceModel * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_normal = a_instanceNormal * a_normal;
    v_color = a_instanceColor;
    gl_Position = u_viewProjection * world;
#else
    v_world = (u_model * vec4(a_position, 1.0)).xyz;
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_mvp * vec4(a_position, 1.0);
#endif
#endif
}
)";

// Colours in data and in colour textures are sRGB; light is summed in linear values and encoded again
// on the way out.
constexpr const char* kLighting = R"(
precision highp float;
const vec3 kKeyDir = vec3(0.35, 0.85, -0.4);
const vec3 kKeyColor = vec3(1.0, 0.96, 0.9) * 1.5;
const vec3 kRimDir = vec3(-0.3, 0.35, 0.9);
const vec3 kRimColor = vec3(0.45, 0.65, 1.0) * 1.0;
const vec3 kSky = vec3(0.16, 0.18, 0.26);
const vec3 kGround = vec3(0.06, 0.05, 0.06);

vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
// A filmic curve rolls bright light off smoothly, so glowing parts keep their hue instead of clipping.
vec3 toDisplay(vec3 c) {
    c = max(c, vec3(0.0));
    c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
    return pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.2));
}

vec3 lightFrom(vec3 dir, vec3 color, vec3 n, vec3 v, vec3 diffuse, vec3 f0, float shininess) {
    vec3 l = normalize(dir);
    float nl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float highlight = pow(max(dot(n, h), 0.0), shininess) * (shininess + 8.0) / 25.0;
    return color * nl * (diffuse + f0 * highlight);
}

// The colour shown, encoded for the display, of a surface of linear colour `base` whose normal `n`
// faces the eye, seen along `v` (towards the eye).
vec3 surfaceColour(vec3 base, float metallic, float roughness, vec3 emissive, vec3 n, vec3 v) {
    vec3 diffuse = base * (1.0 - metallic);
    vec3 f0 = mix(vec3(0.04), base, metallic);
    float shininess = exp2(11.0 * (1.0 - clamp(roughness, 0.05, 1.0)) + 1.0);
    // Ambient and a made-up surrounding for reflections: dark below, a brighter band of sky above.
    vec3 r = reflect(-v, n);
    vec3 around = mix(kGround, kSky * 3.0, smoothstep(-0.3, 0.8, r.y)) * (1.0 - 0.6 * roughness);
    vec3 ambient = mix(kGround, kSky, n.y * 0.5 + 0.5) * diffuse + around * f0;
    vec3 rim = kRimColor * pow(1.0 - max(dot(n, v), 0.0), 3.0) * (0.08 + 0.6 * base);
    vec3 c = ambient + rim * 0.5 + lightFrom(kKeyDir, kKeyColor, n, v, diffuse, f0, shininess) +
             lightFrom(kRimDir, kRimColor, n, v, diffuse, f0, shininess) + emissive;
    return toDisplay(c);
}
)";

// Texture rows are stored top first, so v runs down the image.
constexpr const char* kFragmentShader = R"(
out vec4 fragColor;
#ifdef VERTEX_LIT
in vec4 v_lit;
void main() { fragColor = v_lit; }
#else
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
#ifdef INSTANCED
flat in vec4 v_color;
#define u_color v_color
#else
uniform vec4 u_color;
#endif
uniform vec3 u_eye;
uniform vec4 u_baseColor;
uniform float u_metallic;
uniform float u_roughness;
uniform vec3 u_emissive;
#ifdef MAPPED
uniform int u_maps;
uniform sampler2D u_baseMap;
uniform sampler2D u_metalRoughMap;
uniform sampler2D u_normalMap;
uniform sampler2D u_emissiveMap;

vec2 imageUv() { return vec2(v_uv.x, 1.0 - v_uv.y); }

// The normal map's tangent frame from screen-space derivatives, so meshes need no tangents.
vec3 mappedNormal(vec3 n) {
    vec3 m = texture(u_normalMap, imageUv()).xyz * 2.0 - 1.0;
    vec3 dp1 = dFdx(v_world);
    vec3 dp2 = dFdy(v_world);
    vec2 duv1 = dFdx(v_uv);
    vec2 duv2 = dFdy(v_uv);
    vec3 t = cross(dp2, n) * duv1.x + cross(n, dp1) * duv2.x;
    vec3 b = cross(dp2, n) * duv1.y + cross(n, dp1) * duv2.y;
    float scale = inversesqrt(max(max(dot(t, t), dot(b, b)), 1e-12));
    return normalize(mat3(t * scale, b * scale, n) * m);
}
#endif

void main() {
    vec4 base = vec4(toLinear(u_color.rgb), u_color.a) * u_baseColor;
    float metallic = u_metallic;
    float roughness = u_roughness;
    vec3 emissive = u_emissive;
    vec3 v = normalize(u_eye - v_world);
    // Two-sided: a face seen from behind is lit as its other side.
    vec3 n = normalize(v_normal);
    if (dot(n, v) < 0.0) n = -n;
#ifdef MAPPED
    if ((u_maps & 1) != 0) {
        vec4 t = texture(u_baseMap, imageUv());
        base *= vec4(toLinear(t.rgb), t.a);
    }
    if ((u_maps & 2) != 0) {
        vec4 mr = texture(u_metalRoughMap, imageUv());
        roughness *= mr.g;
        metallic *= mr.b;
    }
    if ((u_maps & 4) != 0) n = mappedNormal(n);
    if ((u_maps & 8) != 0) emissive *= toLinear(texture(u_emissiveMap, imageUv()).rgb);
#endif
    fragColor = vec4(surfaceColour(base.rgb, metallic, roughness, emissive, n, v), base.a);
}
#endif
)";

enum MapBits { kBaseMap = 1, kMetalRoughMap = 2, kNormalMap = 4, kEmissiveMap = 8 };

} // namespace

// The defines stand before the shader text whose #ifdef lines test them. kLighting goes into both
// stages because under VERTEX_LIT the vertex shader calls surfaceColour() itself.
SceneRenderer::LitProgram::LitProgram(const GlApi& gl, const char* name, const std::string& defines)
    : program(gl, name, defines + kLighting + kVertexShader, defines + kLighting + kFragmentShader),
      mvp(program.uniform("u_mvp")), model(program.uniform("u_model")),
      normalMatrix(program.uniform("u_normalMatrix")), color(program.uniform("u_color")),
      eye(program.uniform("u_eye")), baseColor(program.uniform("u_baseColor")),
      metallic(program.uniform("u_metallic")), roughness(program.uniform("u_roughness")),
      emissive(program.uniform("u_emissive")), maps(program.uniform("u_maps")),
      viewProjection(program.uniform("u_viewProjection")) {
    // Texture units never change: the four maps on 0 to 3.
    program.use();
    program.set(program.uniform("u_baseMap"), 0);
    program.set(program.uniform("u_metalRoughMap"), 1);
    program.set(program.uniform("u_normalMap"), 2);
    program.set(program.uniform("u_emissiveMap"), 3);
}

// Materials without maps, most of them, get a program without the map reads: a CPU rasteriser pays for
// every instruction of a shader, branches not taken included.
SceneRenderer::SceneRenderer(const GlApi& gl, TextureCache& textures, const PictureCopy& pictureCopy,
                             const ImageProgram& images, const AssetLibrary& assets)
    : gl_(gl), textures_(textures), assets_(assets), images_(images), particles_(gl), instances_(gl),
      pictureCopy_(pictureCopy) {
    // Room for the instances of a level whose gold has piled up, so the lists do not grow in its middle.
    constexpr size_t kInstanceRoom = 1024;
    batched_.reserve(kInstanceRoom);
    instanceData_.reserve(kInstanceRoom);
}

namespace {

// Scales first, then rotates, then moves. With scale 2, no rotation and a position of 5 along x,
// the point (1, 0, 0) lands on (7, 0, 0).
Mat4 localMatrix(const SceneObject& object) {
    return glm::translate(Mat4(1.0f), object.localPosition()) * glm::mat4_cast(object.localRotation()) *
           glm::scale(Mat4(1.0f), object.localScale());
}

// Whether `object` hangs below `ancestor`; `toAncestor` gets its transform in the ancestor's space.
bool relativeTo(const SceneObject& object, const SceneObject& ancestor, Mat4& toAncestor) {
    // Each parent's matrix goes on the left on the way up, and the walk stops before the
    // ancestor's own is added, so the result does not change when the ancestor moves. An object is
    // not below itself.
    toAncestor = localMatrix(object);
    for (const SceneObject* p = object.parent(); p != nullptr; p = p->parent()) {
        if (p == &ancestor) return true;
        toAncestor = localMatrix(*p) * toAncestor;
    }
    return false;
}

} // namespace

// Worked out anew on each call, up to the root, so a moved parent is followed without any cache to
// refresh.
Mat4 SceneRenderer::worldMatrix(const SceneObject& object) {
    const Mat4 local = localMatrix(object);
    return object.parent() == nullptr ? local : worldMatrix(*object.parent()) * local;
}

// Makes a model on first use and returns nullptr for one that cannot be read. The map holds its
// models by pointer, so an address given out stays good while the map grows; batched_ and the
// backdrops keep such addresses.
const GpuModel* SceneRenderer::model(std::string_view name) {
    const auto it = models_.find(name);
    if (it != models_.end()) return it->second.get();
    // A name that failed is not tried again, or its file would be read and the warning logged on
    // every frame that shows it.
    if (unknownMeshes_.count(name) != 0) return nullptr;
    try {
        // A window's scene reads its models whole; a run that did not decode them reads them now.
        if (const Model* kept = assets_.loadedModel(name); kept != nullptr && !kept->parts.empty())
            return models_.emplace(std::string(name), makeModel(*kept)).first->second.get();
        const Model data = assets_.readModel(name);
        return models_.emplace(std::string(name), makeModel(data)).first->second.get();
    } catch (const std::exception& e) {
        unknownMeshes_.emplace(name);
        Log::warning("mesh \"" + std::string(name) + "\" is not drawn: " + e.what());
        return nullptr;
    }
}

// Copies the model to the GPU together with its simplified copy, if the library has one. A copy
// that fails to load costs a warning only: coarse() stays empty and detailFor() keeps to the full
// model.
std::unique_ptr<GpuModel> SceneRenderer::makeModel(const Model& data) const {
    auto gpu = std::make_unique<GpuModel>(gl_, data);
    const std::string coarseName = data.name + "_coarse";
    try {
        if (assets_.hasModelFile(coarseName))
            gpu->setCoarse(std::make_unique<GpuModel>(gl_, assets_.readModel(coarseName)));
    } catch (const std::exception& e) {
        Log::warning("mesh \"" + coarseName + "\" is not drawn, \"" + data.name +
                     "\" stands in: " + e.what());
    }
    return gpu;
}

namespace {
// Below this size on screen a model with a simplified copy is drawn as that copy: its facets are then
// a pixel or two, and a CPU rasteriser sets up every triangle however small.
constexpr float kCoarsePixels = 16.0f;

// The order matters: index i is texture unit i, the unit LitProgram gave the matching sampler, and
// bit 1 << i of u_maps in the fragment shader.
std::array<int, 4> mapsOf(const Material& m) {
    return {m.baseColorTexture, m.metallicRoughnessTexture, m.normalTexture, m.emissiveTexture};
}
} // namespace

// Expects `p` to be in use and to be the program programFor() chose for this part.
void SceneRenderer::bindMaterial(const LitProgram& p, const GpuModel& model, const Material& m) {
    p.program.set(p.baseColor, m.baseColor);
    p.program.set(p.metallic, m.metallic);
    p.program.set(p.roughness, m.roughness);
    p.program.set(p.emissive, m.emissive);
    int maps = 0;
    const std::array<int, 4> images = mapsOf(m);
    // Only images the model has are bound and flagged. With a base colour and a normal map, units
    // 0 and 2 are bound and maps is 1 | 4 = 5; units 1 and 3 may still hold an earlier part's
    // textures, which the shader skips as their bits are 0.
    for (int unit = 0; unit < 4; ++unit) {
        const GlTexture* t = model.image(images[size_t(unit)]);
        if (t == nullptr) continue;
        t->bind(unit);
        maps |= 1 << unit;
    }
    // Programs without MAPPED have no u_maps. A mapped one is chosen by the same image lookup, so
    // it gets at least one bit here and never keeps the value of an earlier part.
    if (maps != 0) p.program.set(p.maps, maps);
}

const SceneRenderer::LitProgram& SceneRenderer::lit(LitKind kind) const {
    // Indexed by LitKind, so the rows must stay in the order of that enum.
    static constexpr struct {
        const char* name;
        const char* defines;
    } kKinds[kLitKinds] = {{"scene", ""},
                           {"scene, mapped", "#define MAPPED\n"},
                           {"scene, instanced", "#define INSTANCED\n"},
                           {"scene, mapped, instanced", "#define MAPPED\n#define INSTANCED\n"},
                           {"scene, lit at vertices", "#define VERTEX_LIT\n"}};
    std::unique_ptr<LitProgram>& slot = lit_[size_t(kind)];
    if (!slot) {
        slot = std::make_unique<LitProgram>(gl_, kKinds[kind].name, kKinds[kind].defines);
        // draw() and drawInstances() hand the eye and the matrix to the programs that exist by
        // then; one built later in the frame gets the remembered values here.
        slot->program.set(slot->eye, eye_);
        slot->program.set(slot->viewProjection, viewProjection_);
    }
    return *slot;
}

// Builds at most one missing program per call, and does nothing once all of them exist.
void SceneRenderer::makeNextLit() const {
    for (size_t kind = 0; kind < kLitKinds; ++kind)
        if (!lit_[kind]) {
            lit(LitKind(kind));
            return;
        }
}

const SceneRenderer::LitProgram& SceneRenderer::programFor(const GpuModel& model, const GpuModel::Part& part,
                                                           bool instanced) const {
    // A part counts as mapped when at least one of its images is there, the same test as in
    // bindMaterial(). Lighting at the vertices is only for unmapped parts drawn one object at a
    // time; instanced specks are lit per pixel.
    for (const int image : mapsOf(part.material))
        if (model.image(image) != nullptr) return lit(instanced ? kMappedInstanced : kMapped);
    if (instanced) return lit(kPlainInstanced);
    return lit(part.mesh->specks() ? kVertexLit : kPlain);
}

// Draws one object by itself; object.mesh must be set. If its model or the texture it names is not
// to be had, the object is left out. A texture sends it through images_ and past the materials.
void SceneRenderer::drawObject(const SceneObject& object, const Mat4& viewProjection) {
    const MeshRenderer& renderer = *object.mesh;
    const GpuModel* const gpu = model(renderer.mesh);
    if (gpu == nullptr) return;
    const GlTexture* texture = nullptr;
    if (!renderer.texture.empty()) {
        texture = textures_.find(renderer.texture);
        if (texture == nullptr) return;
    }
    const Mat4 world = worldMatrix(object);
    // The sphere tested lies about the model's origin, hence the zero centre.
    if (!inView(world, largestScale(world), Vec3(0.0f), gpu->radius())) return;
    const Mat4 mvp = viewProjection * world;
    // This path sets no culling: it relies on each lit draw ending with cull(GL_NONE), so that
    // sheets show both sides.
    if (texture != nullptr) {
        images_.use(mvp, ImageProgram::Rows::BottomFirst);
        images_.setColor(renderer.color);
        texture->bind(0);
        for (const GpuModel::Part& part : gpu->parts())
            drawMesh(*part.mesh, world);
        return;
    }
    // Closed opaque parts leave out their inward faces. Seen through a transform of negative
    // determinant (as a usual view and projection are), a counter-clockwise face facing outwards is
    // counter-clockwise on the screen, a front face.
    const bool opaque = renderer.color.a >= 1.0f && !gpu->translucent();
    // Mirroring an object along one axis turns the determinant positive and its front faces into
    // back faces on the screen; hiddenFaces() then swaps the side.
    const bool usual = glm::determinant(mvp) < 0.0f;
    const LitProgram* current = nullptr;
    for (const GpuModel::Part& part : gpu->parts()) {
        cull(opaque ? hiddenFaces(*part.mesh, usual) : GLenum(GL_NONE));
        const LitProgram& p = programFor(*gpu, part, false);
        // The object's uniforms are sent again only when the program changes from one part to the
        // next; the material is sent for each part.
        if (&p != current) {
            p.program.use();
            p.program.set(p.mvp, mvp);
            p.program.set(p.model, world);
            p.program.setNormalMatrix(p.normalMatrix, world);
            p.program.set(p.color, renderer.color);
            current = &p;
        }
        bindMaterial(p, *gpu, part.material);
        drawMesh(*part.mesh, world);
    }
    cull(GL_NONE);
}

// With closedWinding() at 0 neither side may be dropped. Otherwise the winding's sign and a
// mirroring transform each swap the side: above 0 and usual gives GL_BACK, one of the two reversed
// gives GL_FRONT, both reversed give GL_BACK again.
GLenum SceneRenderer::hiddenFaces(const GpuMesh& mesh, bool usual) {
    if (mesh.closedWinding() == 0) return GL_NONE;
    return (mesh.closedWinding() > 0) == usual ? GL_BACK : GL_FRONT;
}

// An instanced draw takes a mesh whole, so a model with a part in several pieces is left to
// drawObject(), where drawMesh() can skip the pieces out of view.
bool SceneRenderer::instanceable(const GpuModel& model) {
    return std::all_of(model.parts().begin(), model.parts().end(),
                       [](const GpuModel::Part& part) { return part.mesh->pieces().size() <= 1; });
}

// Only queues the object; nothing shows until drawInstances() runs later in the same frame.
void SceneRenderer::addInstance(const SceneObject& object, const GpuModel& model,
                                const Mat4& viewProjection) {
    const Mat4 world = worldMatrix(object);
    if (!inView(world, largestScale(world), Vec3(0.0f), model.radius())) return;
    // Kept per object because the culled side is one GL state for a whole draw: mirrored and usual
    // copies of a model must go in separate batches.
    const bool usual = glm::determinant(viewProjection * world) < 0.0f;
    // The inverse transpose keeps normals at right angles to an unevenly scaled surface: under a
    // scale of (2, 1, 1) positions double in x while normals halve. The fragment shader brings
    // them back to unit length.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    // The queue's size before the push numbers the instances 0, 1, 2 in the scene's order, for the
    // sort in drawInstances().
    batched_.push_back({&detailFor(model, world, viewProjection),
                        usual,
                        batched_.size(),
                        {world, normal, object.mesh->color}});
}

const GpuModel& SceneRenderer::detailFor(const GpuModel& model, const Mat4& world,
                                         const Mat4& viewProjection) const {
    if (model.coarse() == nullptr) return model;
    // The model's largest reach along one of its axes, in the world, seen at its depth.
    const Vec3 reach = model.reach();
    const float largest =
        std::max({glm::length(Vec3(world[0])) * reach.x, glm::length(Vec3(world[1])) * reach.y,
                  glm::length(Vec3(world[2])) * reach.z});
    // Under a perspective projection this w is the depth of the model's origin in front of the
    // eye. At 0 or below the division by it would mean nothing, so the full model is taken.
    const float depth = (viewProjection * world[3]).w;
    if (depth <= 0.0f) return model;
    // Twice the reach is the whole extent. With pixelsPerUnit_ at 1000 and a reach of 0.2, the
    // model is 20 pixels at depth 20 and drawn in full; at depth 40 it is 10 pixels, below
    // kCoarsePixels, and its copy is drawn.
    return 2.0f * largest * pixelsPerUnit_ / depth < kCoarsePixels ? *model.coarse() : model;
}

void SceneRenderer::drawInstances(const Mat4& viewProjection) {
    // One draw per mesh and side culled; within one the objects keep the scene's order.
    std::sort(batched_.begin(), batched_.end(), [](const Batched& a, const Batched& b) {
        // std::less orders pointers to unrelated objects, which a plain < need not do. std::sort
        // may shuffle equal elements, so `order` settles the ties.
        if (a.model != b.model) return std::less<>()(a.model, b.model);
        if (a.usual != b.usual) return a.usual < b.usual;
        return a.order < b.order;
    });
    // Filled after the sort, so that index i in batched_ is also instance i in the buffer;
    // drawInstanced() below depends on it when it starts at `first`.
    instanceData_.clear();
    for (const Batched& b : batched_)
        instanceData_.push_back(b.instance);
    instances_.stream(instanceData_.data(), instanceData_.size());
    // Remembered for the instanced programs that programFor() may build further down, after the
    // loop that updates the existing ones.
    viewProjection_ = viewProjection;
    for (const auto& p : lit_) {
        if (!p) continue;
        p->program.use();
        p->program.set(p->viewProjection, viewProjection);
    }
    for (size_t first = 0; first < batched_.size();) {
        // Finds the end of the run that shares a model and a side. For A, A, A, B the first pass
        // has first 0 and end 3 and draws 3 instances from 0; the second has first 3 and end 4 and
        // draws 1 from 3.
        size_t end = first + 1;
        while (end < batched_.size() && batched_[end].model == batched_[first].model &&
               batched_[end].usual == batched_[first].usual)
            ++end;
        const GpuModel& gpu = *batched_[first].model;
        for (const GpuModel::Part& part : gpu.parts()) {
            cull(hiddenFaces(*part.mesh, batched_[first].usual));
            const LitProgram& p = programFor(gpu, part, true);
            p.program.use();
            bindMaterial(p, gpu, part.material);
            part.mesh->drawInstanced(instances_, first, GLsizei(end - first));
        }
        first = end;
    }
    cull(GL_NONE);
}

// culled_ mirrors the GL state to spare calls, so within a frame culling has to be changed through
// here. Going from GL_NONE to GL_BACK enables it and sets the side; from GL_BACK to GL_FRONT only
// the side is set.
void SceneRenderer::cull(GLenum faces) {
    if (faces == culled_) return;
    if (faces == GL_NONE)
        gl_.Disable(GL_CULL_FACE);
    else {
        if (culled_ == GL_NONE) gl_.Enable(GL_CULL_FACE);
        gl_.CullFace(faces);
    }
    culled_ = faces;
}

// Gathers the opaque textured objects that hang below the camera. Returns whether they and the
// projection equal those of the last call, in which case a picture made of them still holds.
bool SceneRenderer::collectBackdrops(const Scene& scene, const SceneObject& camera, const Mat4& projection) {
    backdrops_.clear();
    for (const SceneObject* o : scene.objects()) {
        if (!o->mesh || o->mesh->texture.empty() || o->mesh->color.a < 1.0f) continue;
        Backdrop b{o, model(o->mesh->mesh), textures_.find(o->mesh->texture), o->mesh->color, Mat4(1.0f)};
        if (b.model == nullptr || b.texture == nullptr || b.model->translucent()) continue;
        // Placed in the camera's space, not the world's: when the camera moves and takes its
        // backdrops along, fromCamera stays the same and so does their picture.
        if (relativeTo(*o, camera, b.fromCamera)) backdrops_.push_back(b);
    }
    const bool same = backdrops_ == lastBackdrops_ && projection == lastProjection_;
    if (!same) {
        lastBackdrops_.assign(backdrops_.begin(), backdrops_.end());
        lastProjection_ = projection;
    }
    return same;
}

// Answers for the list collectBackdrops() made this frame; draw() uses it to keep a backdrop from
// being drawn a second time with the textured objects.
bool SceneRenderer::isBackdrop(const SceneObject* object) const {
    return std::any_of(backdrops_.begin(), backdrops_.end(),
                       [object](const Backdrop& b) { return b.object == object; });
}

// Draws in the scene's order, each over the one before, and neither tests nor writes depth, so
// whatever comes later covers the backdrops however near they are. Blending stays on at the end;
// draw() turns it off for the opaque objects.
void SceneRenderer::drawBackdrops(const Mat4& viewProjection) {
    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_BLEND);
    for (const Backdrop& b : backdrops_)
        drawObject(*b.object, viewProjection);
    gl_.DepthMask(GL_TRUE);
    gl_.Enable(GL_DEPTH_TEST);
}

void SceneRenderer::copyPicture(const DrawTarget& target, const Mat4& viewProjection) {
    const int w = int(target.size.x);
    const int h = int(target.size.y);
    if (!picture_ || picture_->width() != w || picture_->height() != h) {
        // Backdrops are drawn without depth, so the picture has none.
        picture_ = std::make_unique<RenderTarget>(gl_, w, h, RenderTarget::Samples::Single,
                                                  RenderTarget::Depth::None);
        // The new texture has no defined pixels yet, so the backdrops must be drawn into it before
        // it is copied.
        pictureCurrent_ = false;
    }
    if (!pictureCurrent_) {
        picture_->bind();
        clear(target.size);
        drawBackdrops(viewProjection);
    }
    // Drawing the picture has bound its own framebuffer.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    pictureCopy_.draw(picture_->colourTexture(), w, h);
    pictureCurrent_ = true;
    // The copy replaces every colour but leaves depth alone, so that is cleared here; glClear
    // skips the depth buffer while the depth mask is off.
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::clear(Vec2 viewport) const {
    gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    gl_.ClearColor(0.02f, 0.02f, 0.05f, 1.0f);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::setView(const Mat4& viewProjection) {
    // Each plane of the view's frustum from the rows of the matrix, facing in, of unit normal.
    const glm::mat4 rows = glm::transpose(viewProjection);
    // In clip space a point is in view where -w <= x <= w, and likewise for y and z. That gives w
    // + x >= 0 and w - x >= 0, so i = 0 fills planes 0 and 1, i = 1 planes 2 and 3, and i = 2
    // planes 4 and 5.
    for (int i = 0; i < 3; ++i) {
        frustum_[size_t(2 * i)] = rows[3] + rows[i];
        frustum_[size_t(2 * i + 1)] = rows[3] - rows[i];
    }
    // With a unit normal, the sum taken in inView() is a distance in world units and can be
    // compared with a radius.
    for (Vec4& plane : frustum_)
        plane /= glm::length(Vec3(plane));
}

// The first three columns are the object's axes as scaled, so a scale of (1, 3, 2) gives 3.
float SceneRenderer::largestScale(const Mat4& world) {
    return std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
}

// Needs setView() first. With radius 2 and scale 3, the sphere is dropped once its centre lies
// more than 6 behind one plane. The test errs towards drawing: a sphere beyond a corner of the
// frustum can still pass all the planes.
bool SceneRenderer::inView(const Mat4& world, float scale, Vec3 centre, float radius) const {
    const Vec3 at(world * Vec4(centre, 1.0f));
    for (const Vec4& plane : frustum_)
        if (glm::dot(Vec3(plane), at) + plane.w < -radius * scale) return false;
    return true;
}

void SceneRenderer::drawMesh(const GpuMesh& mesh, const Mat4& world) const {
    const std::vector<GpuMesh::Piece>& pieces = mesh.pieces();
    // A mesh that is not split goes whole, as its object has already passed the view test.
    if (pieces.size() <= 1) {
        mesh.draw();
        return;
    }
    // Neighbouring pieces in view go in one call.
    const float scale = largestScale(world);
    // For pieces of 30 starting at 0, 30, 60 and 90 with the third out of view, the first two join
    // into a run of 60 from 0. The fourth starts at 90, not 60, so that run is drawn and a new one
    // of 30 begins at 90, drawn after the loop.
    GLint first = 0;
    GLsizei count = 0;
    for (const GpuMesh::Piece& p : pieces) {
        if (!inView(world, scale, p.centre, p.radius)) continue;
        if (count > 0 && first + count != p.first) {
            mesh.draw(first, count);
            count = 0;
        }
        if (count == 0) first = p.first;
        count += p.count;
    }
    if (count > 0) mesh.draw(first, count);
}

// A model first seen in the middle of a level (the first big enemy, 15 s in) was read from its file and
// copied to the GPU in the frame that first drew it. The models a scene load has read are copied ahead,
// one a frame from the frame after the load's first (which draws what it shows and no more).
void SceneRenderer::prepareModels() {
    // The flag set below is acted on in the next call, which gives the delay of one frame. If the
    // count changes in frame 10, that frame only sets the flag and goes on with the old list;
    // frame 11 takes the new list and copies its first model.
    if (listModels_) {
        listModels_ = false;
        modelsToPrepare_ = assets_.loadedModels();
        std::erase_if(modelsToPrepare_, [this](const Model* m) { return models_.contains(m->name); });
    }
    if (assets_.loadedModelCount() != modelsListed_) {
        modelsListed_ = assets_.loadedModelCount();
        listModels_ = true;
    }
    // Loops only to pass over models without parts and those model() has made since the list was
    // taken; the first real copy ends the call.
    while (!modelsToPrepare_.empty()) {
        const Model* const next = modelsToPrepare_.back();
        modelsToPrepare_.pop_back();
        if (next->parts.empty() || models_.contains(next->name)) continue;
        models_.emplace(next->name, makeModel(*next));
        return;
    }
}

void SceneRenderer::draw(const Scene& scene, const DrawTarget& target) {
    prepareModels();
    // One a frame: with an empty shader cache each takes a few milliseconds to compile.
    if (drawnOnce_) makeNextLit();
    // The first frame builds just the programs it needs; building ahead starts with the second.
    drawnOnce_ = true;
    const Vec2 viewport = target.size;
    gl_.BindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const SceneObject* const camera = scene.mainCamera();
    backdrops_.clear();
    if (camera == nullptr) {
        clear(viewport);
        return;
    }
    const CameraProjection view(*camera, viewport);
    const Mat4 projection = view.projectionMatrix();
    const Mat4 viewProjection = projection * view.viewMatrix();
    setView(viewProjection);
    // The pixels one unit covers at depth 1: with projection[1][1] at 2 and a viewport 1000 high,
    // 2 * 1000 * 0.5 = 1000. detailFor() divides this by the depth.
    pixelsPerUnit_ = projection[1][1] * viewport.y * 0.5f;

    // Set outright and not through cull(), which would skip the call if culled_ already said
    // GL_NONE, whatever state other drawing has left.
    gl_.Disable(GL_CULL_FACE);
    culled_ = GL_NONE;
    gl_.DepthFunc(GL_LESS);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    eye_ = camera->position();
    for (const auto& p : lit_) {
        if (!p) continue;
        p->program.use();
        p->program.set(p->eye, eye_);
    }
    const bool unchanged = collectBackdrops(scene, *camera, projection);
    // The picture serves framebuffers of single samples (a window on a CPU rasteriser); a multisampled
    // one gets the backdrops drawn, at its own samples. It is made once the backdrops hold still for a
    // frame: until then (a window's first frame among them) drawing them straight costs less than
    // drawing the picture and copying it.
    if (!target.multisampled && !backdrops_.empty() && unchanged) {
        copyPicture(target, viewProjection);
        // With a current picture copyPicture() does not reach clear(), which sets the viewport on
        // the other paths.
        gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    } else {
        // The backdrops may no longer match the picture, so it must be drawn again before its next
        // use.
        pictureCurrent_ = false;
        clear(viewport);
        drawBackdrops(viewProjection);
    }
    gl_.Enable(GL_DEPTH_TEST);

    // Opaque lit surfaces need no blending, which spares a read of every pixel they cover. Textured
    // ones (sheets) may have holes and keep it; they come after the lit ones so that the depth test
    // skips what those already cover.
    translucent_.clear();
    textured_.clear();
    batched_.clear();
    const Vec3 eye = camera->position();
    gl_.Disable(GL_BLEND);
    for (const SceneObject* o : scene.objects()) {
        if (!o->mesh || isBackdrop(o)) continue;
        // May be null; the object then ends up in drawObject(), which leaves it out.
        const GpuModel* const gpu = model(o->mesh->mesh);
        // Tested before the texture, so a see-through textured object is sorted by distance with
        // the other translucent ones.
        if (o->mesh->color.a < 1.0f || (gpu != nullptr && gpu->translucent()))
            translucent_.emplace_back(glm::distance(eye, o->position()), o);
        else if (!o->mesh->texture.empty())
            textured_.push_back(o);
        else if (gpu != nullptr && instanceable(*gpu))
            addInstance(*o, *gpu, viewProjection);
        else
            drawObject(*o, viewProjection);
    }
    // Lit objects that could not be batched were drawn in the loop, so after this every opaque lit
    // surface is in the depth buffer.
    drawInstances(viewProjection);
    gl_.Enable(GL_BLEND);
    for (const SceneObject* o : textured_)
        drawObject(*o, viewProjection);
    // Farthest first, so that nearer surfaces blend over what lies behind them; objects at equal
    // distance keep the scene's order. Distance is measured to the object's position, not to its
    // nearest surface.
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Translucent objects are still hidden by opaque ones in front, but write no depth themselves,
    // so they cannot cut out one another.
    gl_.DepthMask(GL_FALSE);
    for (const auto& [distance, o] : translucent_)
        drawObject(*o, viewProjection);
    gl_.DepthMask(GL_TRUE);
    // The depth buffer now holds the opaque and textured objects, but neither the translucent ones
    // nor the backdrops.
    particles_.draw(scene.effects(), viewProjection, rightOf(camera->rotation()), upOf(camera->rotation()));
    gl_.Disable(GL_DEPTH_TEST);
}
