#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/CameraProjection.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr const char* kVertexShader = R"(
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform mat4 u_mvp;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
out vec2 v_uv;
void main() {
    v_normal = u_normalMatrix * a_normal;
    v_uv = a_uv;
    gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";

// Texture rows are stored top first, so v runs down the image.
constexpr const char* kFragmentShader = R"(
precision mediump float;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform int u_textured;
uniform sampler2D u_texture;
out vec4 fragColor;
void main() {
    if (u_textured == 1) {
        fragColor = u_color * texture(u_texture, vec2(v_uv.x, 1.0 - v_uv.y));
        return;
    }
    float diffuse = max(dot(normalize(v_normal), normalize(vec3(0.3, 0.8, -0.5))), 0.0);
    fragColor = vec4(u_color.rgb * (0.35 + 0.65 * diffuse), u_color.a);
}
)";

} // namespace

SceneRenderer::SceneRenderer(const GlApi& gl, TextureCache& textures)
    : gl_(gl), textures_(textures), shader_(gl, "scene", kVertexShader, kFragmentShader) {}

Mat4 SceneRenderer::worldMatrix(const SceneObject& object) {
    const Mat4 local = glm::translate(Mat4(1.0f), object.localPosition()) *
                       glm::mat4_cast(object.localRotation()) * glm::scale(Mat4(1.0f), object.localScale());
    return object.parent() == nullptr ? local : worldMatrix(*object.parent()) * local;
}

const GpuMesh* SceneRenderer::mesh(std::string_view name) {
    const auto it = meshes_.find(name);
    if (it != meshes_.end()) return it->second.get();
    if (unknownMeshes_.count(name) != 0) return nullptr;
    const std::optional<MeshData> data = BuiltinMeshes::make(name);
    if (!data) {
        unknownMeshes_.emplace(name);
        Log::warning("unknown mesh \"" + std::string(name) + "\" is not drawn");
        return nullptr;
    }
    return meshes_.emplace(std::string(name), std::make_unique<GpuMesh>(gl_, *data)).first->second.get();
}

void SceneRenderer::drawObject(const SceneObject& object, const Mat4& viewProjection) {
    const MeshRenderer& renderer = *object.mesh;
    const GpuMesh* const gpu = mesh(renderer.mesh);
    if (gpu == nullptr) return;
    const GlTexture* texture = nullptr;
    if (!renderer.texture.empty()) {
        texture = textures_.find(renderer.texture);
        if (texture == nullptr) return;
    }
    const Mat4 model = worldMatrix(object);
    shader_.set("u_mvp", viewProjection * model);
    shader_.setNormalMatrix("u_normalMatrix", model);
    shader_.set("u_color", renderer.color);
    shader_.set("u_textured", texture != nullptr ? 1 : 0);
    if (texture != nullptr) texture->bind(0);
    gpu->draw();
}

void SceneRenderer::draw(const Scene& scene, Vec2 viewport) {
    gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    gl_.ClearColor(0.02f, 0.02f, 0.05f, 1.0f);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const SceneObject* const camera = scene.mainCamera();
    if (camera == nullptr) return;
    const CameraProjection view(*camera, viewport);
    const Mat4 viewProjection = view.projectionMatrix() * view.viewMatrix();

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    shader_.set("u_texture", 0);

    translucent_.clear();
    const Vec3 eye = camera->position();
    for (const SceneObject* o : scene.objects()) {
        if (!o->mesh) continue;
        if (o->mesh->color.a < 1.0f)
            translucent_.emplace_back(glm::distance(eye, o->position()), o);
        else
            drawObject(*o, viewProjection);
    }
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    gl_.DepthMask(GL_FALSE);
    for (const auto& [distance, o] : translucent_)
        drawObject(*o, viewProjection);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_DEPTH_TEST);
}
