#pragma once
// A 2D RGBA8 texture: an image (rows top first, as PNG files store them) or a page filled later, such as
// the glyph atlas's. Linear filtering, clamped edges; images are mipmapped, so they stay smooth drawn
// smaller than they are.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/GlApi.h"

class GlTexture {
public:
    // An image with its smaller levels made here; `pixels` null: a texture filled later with update(),
    // drawn from its full-size level only.
    GlTexture(const GlApi& gl, int width, int height, const uint8_t* pixels);
    // An RGBA8 image whose smaller levels were made beforehand (smallerLevels, on any thread).
    GlTexture(const GlApi& gl, int width, int height, const uint8_t* pixels,
              std::span<const std::vector<uint8_t>> smaller);
    ~GlTexture();
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;

    void bind(int unit) const;
    void update(int x, int y, int width, int height, const uint8_t* pixels) const;
    int width() const { return width_; }
    int height() const { return height_; }

    // The next mipmap level of an RGBA8 image: half the size (at least 1), each pixel the rounded mean
    // of the 2x2 block above it (an odd last row or column is left out).
    static std::vector<uint8_t> halveRgba(const uint8_t* pixels, int width, int height);
    // Every level below an RGBA8 image's own, from half its size down to 1x1. Made here rather than by
    // glGenerateMipmap: a driver that shades on the CPU compiles a blit program for each new size and
    // format of texture, about 100 ms each on llvmpipe, where the averaging costs a few milliseconds.
    static std::vector<std::vector<uint8_t>> smallerLevels(const uint8_t* pixels, int width, int height);

private:
    void upload(const uint8_t* pixels, std::span<const std::vector<uint8_t>> smaller);

    const GlApi& gl_;
    GLuint id_ = 0;
    int width_;
    int height_;
};
