#include "engine/render/GlTexture.h"

#include <algorithm>
#include <vector>

// Source indices are clamped to the last row and column, so a side of 1 is averaged with itself: a
// 1x4 image becomes 1x2. At 5 wide the result is 2 wide and reads columns 0 to 3.
std::vector<uint8_t> GlTexture::halveRgba(const uint8_t* pixels, int width, int height) {
    const int w = std::max(width / 2, 1);
    const int h = std::max(height / 2, 1);
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row0 = pixels + size_t(std::min(2 * y, height - 1)) * size_t(width) * 4;
        const uint8_t* row1 = pixels + size_t(std::min(2 * y + 1, height - 1)) * size_t(width) * 4;
        uint8_t* dst = out.data() + size_t(y) * size_t(w) * 4;
        for (int x = 0; x < w; ++x) {
            const size_t a = size_t(std::min(2 * x, width - 1)) * 4;
            const size_t b = size_t(std::min(2 * x + 1, width - 1)) * 4;
            // The sum is taken in unsigned, as four bytes can reach 1020, and the 2 rounds to
            // nearest: 1, 1, 0, 0 gives 4 / 4 = 1.
            for (size_t c = 0; c < 4; ++c)
                dst[size_t(x) * 4 + c] =
                    uint8_t((unsigned(row0[a + c]) + row0[b + c] + row1[a + c] + row1[b + c] + 2) / 4);
        }
    }
    return out;
}

std::vector<std::vector<uint8_t>> GlTexture::smallerLevels(const uint8_t* pixels, int width, int height) {
    std::vector<std::vector<uint8_t>> levels;
    // Each level is made from the one before it: 5x3 gives 2x1, then 1x1. A 1x1 image gives an
    // empty list.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(w / 2, 1), h = std::max(h / 2, 1))
        levels.push_back(halveRgba(levels.empty() ? pixels : levels.back().data(), w, h));
    return levels;
}

GlTexture::GlTexture(const GlApi& gl, int width, int height, const uint8_t* pixels)
    : gl_(gl), width_(width), height_(height) {
    upload(pixels,
           pixels != nullptr ? smallerLevels(pixels, width, height) : std::vector<std::vector<uint8_t>>());
}

GlTexture::GlTexture(const GlApi& gl, int width, int height, const uint8_t* pixels,
                     std::span<const std::vector<uint8_t>> smaller)
    : gl_(gl), width_(width), height_(height) {
    upload(pixels, smaller);
}

// Images are mipmapped (all their smaller levels given), atlases filled later are not. The storage of
// every level is made at once, at its final size: level by level, the driver may make it again as the
// levels come, and clear and copy each time.
void GlTexture::upload(const uint8_t* pixels, std::span<const std::vector<uint8_t>> smaller) {
    gl_.GenTextures(1, &id_);
    gl_.BindTexture(GL_TEXTURE_2D, id_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A texture filled later has room for one smaller level it never uses: a CPU rasteriser compiles a
    // program's shading anew for a texture of a single level, and this one samples as an image drawn at
    // its size (from its full-size level only) does.
    const GLsizei levels = GLsizei(smaller.size()) + (pixels != nullptr ? 1 : 2);
    gl_.TexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width_, height_);
    if (pixels != nullptr)
        gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    int w = width_;
    int h = height_;
    for (size_t i = 0; i < smaller.size(); ++i) {
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
        gl_.TexSubImage2D(GL_TEXTURE_2D, GLint(i + 1), 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                          smaller[i].data());
    }
    const bool mipmapped = !smaller.empty();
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
    gl_.TexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}
