/*
 * Owns a GL context, a fixed-size target and a renderer, and draws scenes into the target. Both
 * ways of drawing go through drawOnly(), which makes the context current, draws and waits;
 * render() then reads the pixels back, and savePng() writes such pixels out.
 */
#include "engine/render/OffscreenRenderer.h"

#include "engine/core/ImageLimit.h"

#include <stdexcept>

#include "engine/render/PngFile.h"

namespace {

// The picture is read back whole and kept again as PNG bytes: past ImageLimit's size that takes gigabytes.
int checkedWidth(int width, int height) {
    // Widened before multiplying, since int sides such as 65536 x 65536 would overflow 32 bits.
    if (int64_t(width) * int64_t(height) > ImageLimit::kMaxPixels)
        throw std::runtime_error("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels is more than the " + std::to_string(ImageLimit::kMaxSide) + " x " +
                                 std::to_string(ImageLimit::kMaxSide) + " one may have");
    return width;
}

} // namespace

// The size is checked while the first member's arguments are evaluated, so an oversized picture
// throws before a context is made.
OffscreenRenderer::OffscreenRenderer(const AssetLibrary& assets, int width, int height,
                                     RenderTarget::Samples samples)
    : device_(GlDevice::Mode::Offscreen, "offscreen", checkedWidth(width, height), height),
      target_(device_.gl(), width, height, samples), renderer_(device_.gl(), assets) {}

OffscreenRenderer::~OffscreenRenderer() {
    // Runs before the members are destroyed, renderer first and device last, so their GL deletions
    // reach this context.
    device_.makeCurrent();
}

std::vector<uint8_t> OffscreenRenderer::render(Scene& scene) {
    drawOnly(scene);
    return target_.readPixels();
}

void OffscreenRenderer::drawOnly(Scene& scene) {
    device_.makeCurrent();
    renderer_.drawFrame(scene, target_.drawTarget());
    device_.gl().Finish();
}

void OffscreenRenderer::savePng(const std::string& path, const std::vector<uint8_t>& pixels) const {
    if (pixels.size() != size_t(width()) * size_t(height()) * 4)
        throw std::runtime_error("cannot write " + path + ": the image is not " + std::to_string(width()) +
                                 "x" + std::to_string(height()));
    PngFile::write(path, width(), height(), pixels);
}
