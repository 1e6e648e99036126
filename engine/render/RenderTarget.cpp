/*
 * Builds a plain framebuffer over a texture and, where asked for and possible, a 4x multisampled
 * one of the same size over renderbuffers. msFramebuffer_ alone records which case holds: when it
 * is not 0, drawing goes there and resolve() has work to do. After drawing, resolve() must run
 * before the colour texture shows the new picture; readPixels() runs it itself.
 */
#include "engine/render/RenderTarget.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {
constexpr GLint kSamples = 4;
}

namespace {

// A new renderbuffer of depth, `samples` of them per pixel unless 0.
GLuint depthBuffer(const GlApi& gl, int width, int height, GLint samples) {
    // Attaches to the framebuffer bound at the moment, so the caller binds its own first. Its
    // samples must equal those of the colour attachment, or the framebuffer is incomplete.
    GLuint id = 0;
    gl.GenRenderbuffers(1, &id);
    gl.BindRenderbuffer(GL_RENDERBUFFER, id);
    if (samples == 0)
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    else
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, id);
    return id;
}

} // namespace

RenderTarget::RenderTarget(const GlApi& gl, int width, int height, Samples samples, Depth depth,
                           Filter filter)
    : gl_(gl), width_(width), height_(height) {
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.GenTextures(1, &colour_);
    gl_.BindTexture(GL_TEXTURE_2D, colour_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint sampling = filter == Filter::Linear ? GL_LINEAR : GL_NEAREST;
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, sampling);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, sampling);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (depth == Depth::Buffer) depth_ = depthBuffer(gl_, width, height, 0);
    const GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
    // No destructor runs for an object whose constructor throws, so the names made so far are
    // deleted here. GL ignores the name 0 that depth_ holds without depth.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_.DeleteRenderbuffers(1, &depth_);
        gl_.DeleteTextures(1, &colour_);
        gl_.DeleteFramebuffers(1, &framebuffer_);
        throw std::runtime_error("the " + std::to_string(width) + "x" + std::to_string(height) +
                                 " offscreen framebuffer is incomplete (status " + std::to_string(status) +
                                 ")");
    }
    GLint maxSamples = 0;
    if (samples == Samples::Multi) gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // maxSamples stays 0 for Samples::Single, so this one test covers both a target asked for
    // without samples and a context that offers fewer than 4.
    if (maxSamples < kSamples) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    gl_.GenFramebuffers(1, &msFramebuffer_);
    gl_.GenRenderbuffers(1, &msColour_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, msColour_);
    gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColour_);
    if (depth == Depth::Buffer) msDepth_ = depthBuffer(gl_, width, height, kSamples);
    // Missing out on samples is no error: with msFramebuffer_ back at 0 the target works as a
    // plain one.
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl_.DeleteRenderbuffers(1, &msDepth_);
        gl_.DeleteRenderbuffers(1, &msColour_);
        gl_.DeleteFramebuffers(1, &msFramebuffer_);
        msFramebuffer_ = 0;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    if (msFramebuffer_ != 0) {
        gl_.DeleteRenderbuffers(1, &msDepth_);
        gl_.DeleteRenderbuffers(1, &msColour_);
        gl_.DeleteFramebuffers(1, &msFramebuffer_);
    }
    gl_.DeleteRenderbuffers(1, &depth_);
    gl_.DeleteTextures(1, &colour_);
    gl_.DeleteFramebuffers(1, &framebuffer_);
}

void RenderTarget::bind() const {
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer());
}

void RenderTarget::resolve() const {
    if (msFramebuffer_ == 0) return;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Source and destination must have the same size when samples are resolved. The two
    // framebuffers stay bound, one for reading and one for drawing, so callers bind what they need
    // next.
    gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

std::vector<uint8_t> RenderTarget::readPixels() const {
    resolve();
    // resolve() may leave the multisampled framebuffer bound for reading, and ReadPixels fails on
    // one with samples.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    return readBound(gl_, width_, height_);
}

std::vector<uint8_t> RenderTarget::readBound(const GlApi& gl, int width, int height) {
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> bottomUp(row * size_t(height));
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // GL hands over the bottom row first. With height 3, rows 0, 1 and 2 of the result are rows 2,
    // 1 and 0 as read.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(row * size_t(height - 1 - y)), row,
                    topDown.begin() + std::ptrdiff_t(row * size_t(y)));
    return topDown;
}
