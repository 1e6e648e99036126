#pragma once
// A 2D texture: RGBA8 images (rows top first, as PNG files store them) or a one-channel R8 glyph atlas.
// Linear filtering, clamped edges; images are mipmapped, so they stay smooth drawn smaller than they are.
#include <cstdint>
#include <vector>

#include "engine/render/GlApi.h"

class GlTexture {
public:
    enum class Format { Rgba, Red };

    // `pixels` may be null for a texture that is filled later with update().
    GlTexture(const GlApi& gl, int width, int height, Format format, const uint8_t* pixels);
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

private:
    void uploadMipLevels(const uint8_t* pixels) const;

    const GlApi& gl_;
    GLuint id_ = 0;
    int width_;
    int height_;
    Format format_;
};
