#pragma once
// An offscreen framebuffer with an RGBA8 colour texture and a depth buffer (unless Depth::None), read
// back as an image or drawn from as a texture. With Samples::Multi, drawing goes to a 4x multisampled
// copy where the context offers one, resolved when read.
#include <cstdint>
#include <vector>

#include "engine/render/DrawTarget.h"
#include "engine/render/GlApi.h"

class RenderTarget {
public:
    enum class Samples { Single, Multi };
    enum class Depth { Buffer, None };
    // How the colour texture is sampled between texels: Linear for a picture stretched over a larger one.
    enum class Filter { Nearest, Linear };

    // Throws std::runtime_error when the framebuffer is incomplete.
    RenderTarget(const GlApi& gl, int width, int height, Samples samples = Samples::Multi,
                 Depth depth = Depth::Buffer, Filter filter = Filter::Nearest);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    void bind() const;
    // The framebuffer drawing goes to.
    GLuint framebuffer() const { return msFramebuffer_ != 0 ? msFramebuffer_ : framebuffer_; }
    DrawTarget drawTarget() const {
        return DrawTarget{framebuffer(), Vec2(float(width_), float(height_)), msFramebuffer_ != 0};
    }
    // The drawn image as a texture of one level; a multisampled target's holds the last one read.
    GLuint colourTexture() const { return colour_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Brings a multisampled target's drawing into its colour texture (nothing to do without samples).
    void resolve() const;
    // RGBA8, rows from the top of the image down.
    std::vector<uint8_t> readPixels() const;
    // The bound framebuffer's pixels at that size: RGBA rows from the top.
    static std::vector<uint8_t> readBound(const GlApi& gl, int width, int height);

private:
    const GlApi& gl_;
    int width_;
    int height_;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;         // 0 without depth
    GLuint msFramebuffer_ = 0; // 0 without multisampling
    GLuint msColour_ = 0;
    GLuint msDepth_ = 0; // 0 without depth
};
