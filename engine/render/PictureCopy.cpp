#include "engine/render/PictureCopy.h"

namespace {

// Vertices 0, 1, 2 at (-1, -1), (3, -1), (-1, 3): one triangle over the whole view, its texture
// coordinates running 0 to 1 across the view.
constexpr const char* kCopyVertexShader = R"(
out vec2 v_uv;
void main() {
    v_uv = vec2(float((gl_VertexID & 1) << 1), float(gl_VertexID & 2));
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Sampled at pixel centres, nearest, which is texel for texel. One interpolated input, as the unlit
// program has, so that a CPU rasteriser can share its triangle set-up code (compiled at every launch).
constexpr const char* kCopyFragmentShader = R"(
precision highp float;
in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 fragColor;
void main() {
    fragColor = texture(u_picture, v_uv);
}
)";

} // namespace

PictureCopy::PictureCopy(const GlApi& gl)
    : gl_(gl), program_(gl, "picture copy", kCopyVertexShader, kCopyFragmentShader) {
    program_.use();
    program_.set(program_.uniform("u_picture"), 0);
    gl_.GenVertexArrays(1, &vertexArray_);
}

PictureCopy::~PictureCopy() {
    gl_.DeleteVertexArrays(1, &vertexArray_);
}

void PictureCopy::draw(GLuint texture, int width, int height) const {
    gl_.Viewport(0, 0, width, height);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    program_.use();
    gl_.BindVertexArray(vertexArray_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    gl_.BindVertexArray(0);
}
