#include "engine/render/OffscreenRenderer.h"

#include <stb_image_write.h>

#include <stdexcept>

OffscreenRenderer::OffscreenRenderer(const AssetLibrary& assets, int width, int height)
    : device_(GlDevice::Mode::Offscreen, "prospector", width, height), target_(device_.gl(), width, height),
      renderer_(device_.gl(), assets) {}

OffscreenRenderer::~OffscreenRenderer() {
    device_.makeCurrent();
}

std::vector<uint8_t> OffscreenRenderer::render(Scene& scene) {
    device_.makeCurrent();
    target_.bind();
    renderer_.drawFrame(scene, Vec2(float(width()), float(height())));
    return target_.readPixels();
}

void OffscreenRenderer::savePng(const std::string& path, const std::vector<uint8_t>& pixels) const {
    if (pixels.size() != size_t(width()) * size_t(height()) * 4)
        throw std::runtime_error("cannot write " + path + ": the image is not " + std::to_string(width()) +
                                 "x" + std::to_string(height()));
    if (stbi_write_png(path.c_str(), width(), height(), 4, pixels.data(), width() * 4) == 0)
        throw std::runtime_error("cannot write the screenshot to " + path);
}
