/*
 * Draws the backgrounds of recorded GUI draws as textured quads, gathered into batches. draw sets
 * the GL state and hands each record to background, which picks a texture and calls quad. quad
 * collects vertices and flushes the pending ones whenever the texture or sampling changes; draw
 * flushes what is left. Record order is kept, so later quads blend over earlier ones.
 */
#include "engine/gui/GuiRenderer.h"

#include <cstddef>

namespace {

// Maps pixels with the origin at the top left to clip space, where y points up. With u_screen at
// 800 by 600, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1).
constexpr const char* kVertexShader = R"(
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// u_coverage: the texture's red channel is the coverage of a glyph, tinted by the vertex colour.
constexpr const char* kFragmentShader = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform int u_coverage;
out vec4 fragColor;
void main() {
    vec4 texel = texture(u_texture, v_uv);
    fragColor = u_coverage == 1 ? vec4(v_color.rgb, v_color.a * texel.r) : v_color * texel;
}
)";

const Vec4 kPanel(0.08f, 0.1f, 0.16f, 0.75f);

} // namespace

GuiRenderer::GuiRenderer(const GlApi& gl, TextureCache& textures)
    : gl_(gl), textures_(textures), shader_(gl, "gui", kVertexShader, kFragmentShader) {
    gl_.GenVertexArrays(1, &vao_);
    gl_.GenBuffers(1, &vbo_);
    gl_.BindVertexArray(vao_);
    // VertexAttribPointer ties each attribute to the buffer bound at that moment, so the buffer
    // has to be bound before the attributes are described.
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attribute = [this](GLuint index, GLint size, size_t offset) {
        gl_.EnableVertexAttribArray(index);
        gl_.VertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(Vertex, position));
    attribute(2, 2, offsetof(Vertex, uv));
    attribute(3, 4, offsetof(Vertex, color));
    gl_.BindVertexArray(0);
}

// Deleting GL objects needs the context they were made in, so the renderer has to go before that
// context does.
GuiRenderer::~GuiRenderer() {
    gl_.DeleteBuffers(1, &vbo_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void GuiRenderer::quad(const Rect& r, Vec2 uv0, Vec2 uv1, const Vec4& color, const GlTexture& texture,
                       Sampling sampling) {
    // Textures are compared by address, and the pointer is used again in flush, so a texture must
    // stay alive until its batch is sent.
    if (batchTexture_ != &texture || batchSampling_ != sampling) {
        flush();
        batchTexture_ = &texture;
        batchSampling_ = sampling;
    }
    const Vertex tl{Vec2(r.x, r.y), uv0, color};
    const Vertex tr{Vec2(r.x + r.width, r.y), Vec2(uv1.x, uv0.y), color};
    const Vertex br{Vec2(r.x + r.width, r.y + r.height), uv1, color};
    const Vertex bl{Vec2(r.x, r.y + r.height), Vec2(uv0.x, uv1.y), color};
    // Two triangles share the diagonal from top left to bottom right, which makes six vertices a
    // quad and needs no index buffer.
    vertices_.insert(vertices_.end(), {tl, tr, br, tl, br, bl});
}

void GuiRenderer::flush() {
    // The first quad of a frame also lands here, through the texture change, with nothing
    // collected yet.
    if (vertices_.empty() || batchTexture_ == nullptr) return;
    shader_.set("u_coverage", batchSampling_ == Sampling::Coverage ? 1 : 0);
    batchTexture_->bind(0);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    vertices_.clear();
}

void GuiRenderer::background(const GuiDraw& d) {
    if (!d.texture.empty()) {
        if (const GlTexture* t = textures_.find(d.texture))
            quad(d.rect, Vec2(0.0f), Vec2(1.0f), Vec4(1.0f), *t, Sampling::Rgba);
        // A texture name that is not found draws nothing; it does not fall back to the panel
        // below.
        return;
    }
    if (d.style.empty() && (d.kind == GuiDrawKind::Box || d.kind == GuiDrawKind::Button))
        quad(d.rect, Vec2(0.0f), Vec2(1.0f), kPanel, textures_.white(), Sampling::Rgba);
}

void GuiRenderer::draw(std::span<const GuiDraw> draws, Vec2 screen, Vec2 viewport) {
    if (draws.empty()) return;
    gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Enable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: 0.75 over 1 gives 0.75 + 1
    // * 0.25 = 1, where the colour factors would give 0.8125.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    shader_.set("u_texture", 0);
    // The shader divides by this size, so a zero is raised to 1.
    shader_.set("u_screen", glm::max(screen, Vec2(1.0f)));
    for (const GuiDraw& d : draws)
        background(d);
    flush();
    // Forgets the texture so that no pointer to it is kept between frames.
    batchTexture_ = nullptr;
}
