#include "engine/render/GlTexture.h"

namespace {
GLenum layout(GlTexture::Format f) {
    return f == GlTexture::Format::Rgba ? GL_RGBA : GL_RED;
}
} // namespace

GlTexture::GlTexture(const GlApi& gl, int width, int height, Format format, const uint8_t* pixels)
    : gl_(gl), width_(width), height_(height), format_(format) {
    gl_.GenTextures(1, &id_);
    gl_.BindTexture(GL_TEXTURE_2D, id_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLint internal = format == Format::Rgba ? GL_RGBA8 : GL_R8;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, internal, width, height, 0, layout(format), GL_UNSIGNED_BYTE, pixels);
    const bool mipmapped = format == Format::Rgba && pixels != nullptr;
    if (mipmapped) gl_.GenerateMipmap(GL_TEXTURE_2D);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::~GlTexture() {
    gl_.DeleteTextures(1, &id_);
}

void GlTexture::bind(int unit) const {
    gl_.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
    gl_.BindTexture(GL_TEXTURE_2D, id_);
}

void GlTexture::update(int x, int y, int width, int height, const uint8_t* pixels) const {
    gl_.BindTexture(GL_TEXTURE_2D, id_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, layout(format_), GL_UNSIGNED_BYTE, pixels);
}
