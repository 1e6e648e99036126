/*
 * Turns particles into camera-facing quads on the CPU and draws them in at most two calls. Each
 * draw() has build() fill one vertex array in two passes, alpha particles first and additive ones
 * after them, uploads both parts together, then draws each range with its own blending. Depth
 * writes are off meanwhile and on again at the end.
 */
#include "engine/render/ParticleRenderer.h"

#include <cstddef>

#include "engine/render/ImageProgram.h"
#include "engine/scene/ParticleSystem.h"

namespace {

// A soft disc: full in the middle, fading to nothing at the rim.
constexpr const char* kFragmentShader = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    float r = length(v_uv);
    float a = clamp(1.0 - r, 0.0, 1.0);
    a = a * a * (3.0 - 2.0 * a);
    fragColor = vec4(v_color.rgb, v_color.a * a);
}
)";

constexpr int kCorners = 6;
// Two triangles sharing a diagonal. The corners also serve as texture coordinates, so the fragment
// shader's distance from the centre is 0 in the middle and 1 at the edge midpoints.
const Vec2 kCorner[kCorners] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};

} // namespace

ParticleRenderer::ParticleRenderer(const GlApi& gl)
    : gl_(gl), shader_(gl, "particles", ImageProgram::vertexShader(), kFragmentShader),
      viewProjectionAt_(shader_.uniform("u_transform")), buffer_(gl) {
    constexpr GLsizei stride = sizeof(Vertex);
    buffer_.attribute(0, 3, stride, offsetof(Vertex, position));
    buffer_.attribute(2, 2, stride, offsetof(Vertex, uv));
    buffer_.attribute(3, 4, stride, offsetof(Vertex, color));
    gl_.BindVertexArray(0);
}

size_t ParticleRenderer::build(const ParticleSystem& particles, ParticleBlend blend, Vec3 right, Vec3 up,
                               size_t at) {
    size_t n = at;
    for (const Particle& p : particles.particles()) {
        if (p.blend != blend) continue;
        const float half = p.currentSize() * 0.5f;
        const Vec4 color = p.currentColor();
        for (const Vec2& c : kCorner)
            vertices_[n++] = {p.position + (right * c.x + up * c.y) * half, c, color};
    }
    return n - at;
}

void ParticleRenderer::draw(const ParticleSystem& particles, const Mat4& viewProjection, Vec3 right,
                            Vec3 up) {
    if (particles.particles().empty()) return;
    // Sized by the pool's capacity, not its live count, so build() can index without checks: a
    // capacity of 100 needs 600 vertices.
    if (vertices_.size() < particles.capacity() * kCorners) vertices_.resize(particles.capacity() * kCorners);
    const size_t alpha = build(particles, ParticleBlend::Alpha, right, up, 0);
    // Starts where the alpha vertices end: after 10 alpha particles it writes from vertex 60.
    const size_t additive = build(particles, ParticleBlend::Additive, right, up, alpha);

    shader_.use();
    shader_.set(viewProjectionAt_, viewProjection);
    buffer_.bind();
    buffer_.stream(vertices_.data(), (alpha + additive) * sizeof(Vertex));
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (alpha > 0) gl_.DrawArrays(GL_TRIANGLES, 0, GLsizei(alpha));
    // Adds colour scaled by the source alpha and keeps the target's own alpha as it was.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    if (additive > 0) gl_.DrawArrays(GL_TRIANGLES, GLint(alpha), GLsizei(additive));
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.DepthMask(GL_TRUE);
    gl_.BindVertexArray(0);
}
