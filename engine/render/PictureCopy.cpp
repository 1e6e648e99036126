#include "engine/render/PictureCopy.h"

namespace {

// Vertices 0, 1, 2 at (-1, -1), (3, -1), (-1, 3): one triangle over the whole view.
constexpr const char* kCopyVertexShader = R"(
void main() {
    gl_Position = vec4(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0, 0.0, 1.0);
}
)";

// Pixel centres must be exact up to the widest framebuffer, hence high precision.
constexpr const char* kCopyFragmentShader = R"(
precision highp float;
uniform sampler2D u_picture;
out vec4 fragColor;
void main() {
    fragColor = texelFetch(u_picture, ivec2(gl_FragCoord.xy), 0);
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
