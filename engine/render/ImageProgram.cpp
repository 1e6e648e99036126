/*
 * Compiles one shader pair that multiplies a texture by a colour, and looks up its uniform
 * locations once for later draws. A caller selects the program with use(), then either supplies a
 * colour array or calls setColor() before drawing.
 */
#include "engine/render/ImageProgram.h"

#include <glm/gtc/type_ptr.hpp>

namespace {

constexpr const char* kVertexShader = R"(
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_transform * vec4(a_position, 1.0);
}
)";

// u_rows: the texture's v at v_uv.y = 0 and its step, (0, 1) for coordinates that run down the image
// and (1, -1) for those that run up it.
constexpr const char* kFragmentShader = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform vec2 u_rows;
out vec4 fragColor;
void main() {
    fragColor = v_color * texture(u_texture, vec2(v_uv.x, u_rows.x + u_rows.y * v_uv.y));
}
)";

constexpr GLuint kColorAttribute = 3;

} // namespace

const char* ImageProgram::vertexShader() {
    return kVertexShader;
}

ImageProgram::ImageProgram(const GlApi& gl)
    : gl_(gl), program_(gl, "image", kVertexShader, kFragmentShader),
      transformAt_(program_.uniform("u_transform")), rowsAt_(program_.uniform("u_rows")) {
    program_.use();
    program_.set(program_.uniform("u_texture"), 0);
}

void ImageProgram::use(const Mat4& transform, Rows rows) const {
    program_.use();
    program_.set(transformAt_, transform);
    // BottomFirst flips v: 0.25 is sampled at 1 + -1 * 0.25 = 0.75, while TopFirst leaves it at
    // 0.25.
    program_.set(rowsAt_, rows == Rows::TopFirst ? Vec2(0.0f, 1.0f) : Vec2(1.0f, -1.0f));
}

void ImageProgram::setColor(const Vec4& color) const {
    // This constant is read only while the bound vertex array has attribute 3 disabled; an enabled
    // colour array takes its place.
    gl_.VertexAttrib4fv(kColorAttribute, glm::value_ptr(color));
}
